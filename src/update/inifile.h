// An INI file in the Windows profile format. Every call is one complete operation on the
// file under one process-wide lock: nothing is cached between calls. Sections and keys are
// found without regard to letter case; everything a write does not touch (other sections,
// keys, comments, blank lines, spacing) stays as it was.
#pragma once

#include <QString>

class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }

    // Decimal, or hexadecimal with "0x" or "$"; anything else reads as the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Up to 2047 characters; a missing file, section or key reads as the default.
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;

    // Creates the file on the first write; throws LauncherError "Unable to write to %s".
    void writeInteger(const QString &section, const QString &key, int value);
    void writeString(const QString &section, const QString &key, const QString &value);

    // Parses an integer value as readInteger does.
    static bool parseInteger(const QString &text, int *value);

private:
    QString m_path;
};
