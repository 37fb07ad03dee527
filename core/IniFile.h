#pragma once
// Reader and writer of the program's ini files ("配置.ini", "其它配置.ini").
//
// The files are edited by hand and by older tools, so everything that is not touched is
// written back as it was: sections, keys, their order, comment and blank lines, the text
// encoding and the line endings. Files are read as UTF-8 when they are valid UTF-8 and hold
// non-ASCII text, otherwise as GBK; new files are GBK with CRLF line endings.
#include <QList>
#include <QString>
#include <QStringList>

class IniFile
{
public:
    enum class Encoding { Gbk, Utf8 };

    IniFile() = default;

    // Reads the file at `path` and remembers the path for save(). A missing file loads as
    // empty and is not an error; false (with errorText()) only when the file exists but
    // cannot be read.
    bool load(const QString& path);

    // Writes the file back through a temporary file, so a failed write never leaves a
    // truncated file behind. False with errorText() when it cannot be written.
    bool save();

    // The value of `key` in `section` with surrounding blanks trimmed; empty when missing.
    // Section and key names are compared exactly. When a name occurs twice the first counts.
    QString value(const QString& section, const QString& key) const;
    bool contains(const QString& section, const QString& key) const;

    // Replaces the value of an existing key or appends the key at the end of its section
    // (a missing section is appended at the end of the file). Line breaks in `text` become
    // blanks, since a value is one line.
    void setValue(const QString& section, const QString& key, const QString& text);

    QStringList sections() const;
    QStringList keys(const QString& section) const;

    QString path() const { return m_path; }
    Encoding encoding() const { return m_encoding; }
    bool usesCrLf() const { return m_crlf; }
    QString errorText() const { return m_error; }

private:
    struct Line
    {
        QString raw;       // the line as read or written, without its line ending
        QString key;       // trimmed key name when this is a key=value line
        bool isKey = false;
    };
    struct Section
    {
        QString name;      // trimmed name between the brackets
        bool hasHeader = false; // false only for the lines before the first header
        QString header;    // raw header line
        QList<Line> lines;
    };

    void parse(const QString& text);
    QString serialize() const;
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);

    QString m_path;
    QString m_error;
    Encoding m_encoding = Encoding::Gbk;
    bool m_utf8Bom = false;
    bool m_crlf = true;
    bool m_finalNewline = true;
    QList<Section> m_sections;
};
