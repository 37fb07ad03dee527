/*
 * Hashes the password's GBK bytes with MD5 and returns the digest as hex text.
 */
#include "admin/PasswordDigest.h"

#include "core/GbkText.h"

#include <QCryptographicHash>

QString PasswordDigest(const QString& password)
{
    const QByteArray digest = QCryptographicHash::hash(ToGbk(password), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}
