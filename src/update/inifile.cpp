#include "inifile.h"

#include "launchererror.h"

#include <QFile>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <climits>

namespace {

constexpr int maxValueLength = 2047;

QMutex &profileMutex()
{
    static QMutex mutex;
    return mutex;
}

// The file as lines without their line ends (a missing file has none).
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decode(QStringConverter::System);
    QString text = decode(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[name]" line, or a null string for any other line.
QString sectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return QString();
    const int close = trimmed.indexOf(QLatin1Char(']'));
    return close < 0 ? trimmed.mid(1).trimmed() : trimmed.mid(1, close - 1).trimmed();
}

bool isComment(const QString &line)
{
    return line.trimmed().startsWith(QLatin1Char(';'));
}

// The key of a "key=value" line, or a null string.
QString keyName(const QString &line)
{
    if (isComment(line))
        return QString();
    const int eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

QString valueOf(const QString &line)
{
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    // The profile functions drop one pair of matching quotes around a value.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.left(maxValueLength);
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the section's header line, or -1.
int findSection(const QStringList &lines, const QString &section)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i]);
        if (!name.isNull() && sameName(name, section))
            return i;
    }
    return -1;
}

// Index one past the section's last line (the next header or the end of the file).
int sectionEnd(const QStringList &lines, int header)
{
    int i = header + 1;
    while (i < lines.size() && sectionName(lines[i]).isNull())
        ++i;
    return i;
}

int findKey(const QStringList &lines, int header, const QString &key)
{
    const int end = sectionEnd(lines, header);
    for (int i = header + 1; i < end; ++i) {
        const QString name = keyName(lines[i]);
        if (!name.isNull() && sameName(name, key))
            return i;
    }
    return -1;
}

} // namespace

bool IniFile::parseInteger(const QString &text, int *value)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    } else if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t = t.mid(1);
    }
    if (t.isEmpty() || !(t.front().isDigit() || (base == 16 && t.front().isLetter())))
        return false;
    bool ok = false;
    const qint64 magnitude = t.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qint64 signedValue = negative ? -magnitude : magnitude;
    // Hexadecimal values cover the whole 32-bit pattern, as the platform's conversion does.
    if (base == 16 && !negative && magnitude <= 0xFFFFFFFFLL) {
        *value = static_cast<int>(static_cast<quint32>(magnitude));
        return true;
    }
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return false;
    *value = static_cast<int>(signedValue);
    return true;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    int value = defaultValue;
    return parseInteger(readString(section, key, QString()), &value) ? value : defaultValue;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    QMutexLocker lock(&profileMutex());
    const QStringList lines = readLines(m_path);
    const int header = findSection(lines, section);
    if (header < 0)
        return defaultValue;
    const int line = findKey(lines, header, key);
    return line < 0 ? defaultValue : valueOf(lines[line]);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QMutexLocker lock(&profileMutex());
    QStringList lines = readLines(m_path);
    const QString entry = key + QLatin1Char('=') + value;
    const int header = findSection(lines, section);
    if (header < 0) {
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else if (const int line = findKey(lines, header, key); line >= 0) {
        lines[line] = entry;
    } else {
        // After the section's last non-blank line, so blank separators stay between sections.
        int at = sectionEnd(lines, header);
        while (at > header + 1 && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
    }

    // A new file renamed over the old one: a failed write never truncates the other keys.
    QStringEncoder encode(QStringConverter::System);
    QSaveFile file(m_path);
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    file.write(encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) >= 0 &&
                    file.commit();
    if (!ok)
        throw LauncherError(QStringLiteral("Unable to write to %1").arg(m_path));
}
