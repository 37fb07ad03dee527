/*
 * Keeps an ini file as a list of sections holding their raw lines, so untouched lines are written
 * back exactly as read. load resets all state, picks the encoding and line ending from the bytes,
 * then parse builds the sections. value, contains, keys and setValue search the same sections by
 * exact name. save joins the raw lines with the remembered ending and encoding; it needs the path
 * that load stored and fails without one.
 */
#include "core/IniFile.h"

#include "core/GbkText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool HasNonAscii(const QByteArray& bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

bool IsComment(const QString& trimmed)
{
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

} // namespace

bool IniFile::load(const QString& path)
{
    // Reset first, so that a missing file leaves the settings of a new file: GBK, CRLF and a final
    // newline.
    m_path = path;
    m_error.clear();
    m_sections.clear();
    m_encoding = Encoding::Gbk;
    m_utf8Bom = false;
    m_crlf = true;
    m_finalNewline = true;

    QFile file(path);
    // A missing file leaves m_sections empty, without even the header-less first section, so
    // serialize gives an empty text until setValue adds a section.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_error = file.errorString();
        return false;
    }

    QString text;
    // The BOM is remembered, so save writes it back.
    if (data.startsWith(kUtf8Bom)) {
        m_encoding = Encoding::Utf8;
        m_utf8Bom = true;
        data.remove(0, kUtf8Bom.size());
        text = QString::fromUtf8(data);
    } else if (HasNonAscii(data)) {
        // A strict UTF-8 decode that fails (GBK Chinese text is usually not valid UTF-8) falls
        // back to GBK; only a clean decode marks the file UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(data);
        if (utf8.hasError()) {
            text = FromGbk(data);
        } else {
            m_encoding = Encoding::Utf8;
        }
    } else {
        // Pure ASCII reads the same either way; it stays GBK like every file the program makes.
        text = QString::fromLatin1(data);
    }

    // Only the first line break decides: "a\r\nb\n" counts as CRLF. A file without any line break
    // keeps CRLF.
    const qsizetype firstNewline = data.indexOf('\n');
    if (firstNewline >= 0)
        m_crlf = firstNewline > 0 && data.at(firstNewline - 1) == '\r';
    parse(text);
    return true;
}

void IniFile::parse(const QString& text)
{
    // A text ending in '\n' splits into one empty piece too many, which is dropped; an empty text
    // gives no lines at all and still counts as ending in a newline.
    QStringList rawLines = text.split(u'\n');
    m_finalNewline = text.isEmpty() || text.endsWith(u'\n');
    if (m_finalNewline)
        rawLines.removeLast();

    // After this the list is never empty, so last() below always has a section to append to.
    m_sections.append(Section{}); // lines before the first header
    for (QString raw : rawLines) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const QString trimmed = raw.trimmed();
        // A header needs a ']' after the '['; anything after the ']' is kept only in the raw
        // header. A line such as "[abc" without a ']' is read as an ordinary line.
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            if (close > 0) {
                Section section;
                section.name = trimmed.mid(1, close - 1).trimmed();
                section.hasHeader = true;
                section.header = raw;
                m_sections.append(section);
                continue;
            }
        }
        Line line;
        line.raw = raw;
        // A key needs an '=' after at least one character and a non-empty trimmed name: "=x" and "
        // =x" are kept as plain lines that no lookup finds.
        const qsizetype equals = raw.indexOf(u'=');
        if (!IsComment(trimmed) && equals > 0) {
            line.key = raw.left(equals).trimmed();
            line.isKey = !line.key.isEmpty();
        }
        m_sections.last().lines.append(line);
    }
}

QString IniFile::serialize() const
{
    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList out;
    for (const Section& section : m_sections) {
        if (section.hasHeader)
            out.append(section.header);
        for (const Line& line : section.lines)
            out.append(line.raw);
    }
    // No ending is added for an empty list, so a file with no lines is written as zero bytes.
    QString text = out.join(eol);
    if (m_finalNewline && !out.isEmpty())
        text += eol;
    return text;
}

bool IniFile::save()
{
    m_error.clear();
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("没有文件路径");
        return false;
    }
    const QString text = serialize();
    QByteArray data;
    if (m_encoding == Encoding::Utf8) {
        if (m_utf8Bom)
            data = kUtf8Bom;
        data += text.toUtf8();
    } else {
        data = ToGbk(text);
    }

    // Unbuffered, so that a short write (full disk, size limit) is seen here: with the
    // buffer, a short write at commit time is not reported and the file would be cut off.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_error = file.errorString();
        return false;
    }
    qsizetype written = 0;
    // A write that returns 0 or less stops the save; cancelWriting discards the temporary file and
    // leaves the existing file as it was.
    while (written < data.size()) {
        const qint64 n = file.write(data.constData() + written, data.size() - written);
        if (n <= 0) {
            m_error = file.errorString();
            file.cancelWriting();
            return false;
        }
        written += n;
    }
    // commit replaces the real file only now; until then the old contents stay in place.
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    return true;
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    // Only sections with a header can match, so lines before the first header are never found by
    // name.
    for (const Section& section : m_sections) {
        if (section.hasHeader && section.name == name)
            return &section;
    }
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    for (Section& section : m_sections) {
        if (section.hasHeader && section.name == name)
            return &section;
    }
    return nullptr;
}

QString IniFile::value(const QString& section, const QString& key) const
{
    if (const Section* found = findSection(section)) {
        for (const Line& line : found->lines) {
            if (line.isKey && line.key == key)
                return line.raw.mid(line.raw.indexOf(u'=') + 1).trimmed();
        }
    }
    return QString();
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    if (const Section* found = findSection(section)) {
        for (const Line& line : found->lines) {
            if (line.isKey && line.key == key)
                return true;
        }
    }
    return false;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& text)
{
    QString oneLine = text;
    // "\r\n" is replaced first, so it becomes one blank instead of two.
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    oneLine.replace(u'\r', u' ');
    oneLine.replace(u'\n', u' ');

    Section* found = findSection(section);
    if (!found) {
        Section added;
        added.name = section;
        added.hasHeader = true;
        added.header = u'[' + section + u']';
        m_sections.append(added);
        // The pointer is taken after the append, so it points at the section now stored in the
        // list.
        found = &m_sections.last();
    }
    for (Line& line : found->lines) {
        // Only the first line with the key is changed; later duplicates keep their values.
        if (line.isKey && line.key == key) {
            // Keep the key as it was written, spacing included.
            line.raw = line.raw.left(line.raw.indexOf(u'=') + 1) + oneLine;
            return;
        }
    }
    // New keys go after the section's last non-blank line, so blank lines that separate
    // it from the next section stay where they are.
    qsizetype at = found->lines.size();
    while (at > 0 && found->lines.at(at - 1).raw.trimmed().isEmpty())
        --at;
    Line line;
    line.raw = key + u'=' + oneLine;
    line.key = key;
    line.isKey = true;
    found->lines.insert(at, line);
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section& section : m_sections) {
        // Sections named more than once are listed once, in the order of their first header.
        if (section.hasHeader && !names.contains(section.name))
            names.append(section.name);
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    // The keys come only from the first section of that name, the same one that value reads.
    if (const Section* found = findSection(section)) {
        for (const Line& line : found->lines) {
            if (line.isKey && !names.contains(line.key))
                names.append(line.key);
        }
    }
    return names;
}
