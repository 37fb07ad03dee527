#pragma once
// The only form in which passwords are stored and compared.
#include <QString>

// MD5 of the password's GBK bytes as 32 lower-case hexadecimal digits.
QString PasswordDigest(const QString& password);
