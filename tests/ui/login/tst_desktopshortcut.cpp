// The desktop shortcut: the name check, the entry's fields, quoting that no path can break
// out of, and overwriting what an earlier run or the user left.
#include "launchererror.h"
#include "updateself.h"

#include <QtTest>

namespace
{

// Reads an Exec value back the way a desktop does: string escapes first, then the quoted
// arguments, then %% to %.
QStringList execArguments(const QString &value)
{
    // First pass undoes the desktop-entry string escapes: a backslash before n, t, r or s becomes
    // newline, tab, carriage return or space, and before any other character (a second backslash,
    // say) yields that character. A backslash in the last position has nothing after it and is
    // kept as it is.
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar c = value[++i];
            unescaped += c == QLatin1Char('n')   ? QChar('\n')
                         : c == QLatin1Char('t') ? QChar('\t')
                         : c == QLatin1Char('r') ? QChar('\r')
                         : c == QLatin1Char('s') ? QChar(' ')
                                                 : c;
        } else {
            unescaped += value[i];
        }
    }
    // Second pass splits the unescaped text into arguments the way an Exec line is read. Inside
    // double quotes a backslash takes the next character literally. A quote toggles the quoted
    // state and also marks an argument as started, so a bare "" still yields one empty argument.
    QStringList args;
    QString current;
    bool quoted = false, inArg = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted && c == QLatin1Char('\\')) {
            current += unescaped[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inArg = true;
        } else if (c == QLatin1Char('%')) {
            // Only %% is accepted, and it reads back as one %. Any other field code makes the
            // whole result the single marker "<field code>", so the comparison in the test fails
            // and shows why. Example: a%%b gives a%b, while %f gives {"<field code>"}.
            if (unescaped.mid(i, 2) != QLatin1String("%%"))
                return {QStringLiteral("<field code>")};
            current += c;
            ++i;
        } else if (!quoted && c == QLatin1Char(' ')) {
            if (inArg)
                args << current;
            current.clear();
            inArg = false;
        } else if (!quoted && QStringLiteral("\t\n'><~|&;$*?#()`").contains(c)) {
            return {QStringLiteral("<unquoted %1>").arg(c)};
        } else {
            current += c;
            inArg = true;
        }
    }
    // The last argument has no trailing space to close it, so it is added here.
    if (inArg)
        args << current;
    return args;
}

// Maps each line with an '=' to its text before the first '='. The value keeps any later '='
// signs. The group header and blank lines have no '=' and are skipped. An unreadable or missing
// file gives an empty map. A repeated key keeps only its last value, because insert replaces the
// earlier one.
QMap<QString, QString> readEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> fields;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines)
        if (line.contains(QLatin1Char('=')))
            fields.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    return fields;
}

} // namespace

// Every test writes under FHome, a throwaway home directory. FDesktop is that home's Desktop
// folder, where the shortcut file is expected to appear.
class TestDesktopShortcut : public QObject
{
    Q_OBJECT
    QTemporaryDir FHome;
    QString FDesktop;

    // The file the tests expect: the .lnk link name they pass, with its extension replaced by
    // .desktop, inside the desktop folder.
    QString entryPath() const { return FDesktop + QStringLiteral("/yulTovuna极速登录器.desktop"); }

private slots:
    // HOME and XDG_CONFIG_HOME are set before anything asks QStandardPaths for a location. The
    // closing check makes sure the desktop really resolves to FHome/Desktop. Without that check, a
    // real user configuration could send every shortcut outside the temporary directory.
    void initTestCase()
    {
        QVERIFY(FHome.isValid());
        qputenv("HOME", FHome.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (FHome.path() + QStringLiteral("/.config")).toUtf8());
        FDesktop = FHome.path() + QStringLiteral("/Desktop");
        QVERIFY(QDir().mkpath(FDesktop));
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), FDesktop);
    }
    // Each test starts with an empty Desktop folder, so file counts and overwrite checks see only
    // that test's output.
    void init()
    {
        QDir(FDesktop).removeRecursively();
        QVERIFY(QDir().mkpath(FDesktop));
    }

    // Only a name that ends in .lnk, in any letter case, is accepted. The .lnk inside a longer
    // name, .url, and no extension at all are all rejected.
    void extensionCheck_data()
    {
        QTest::addColumn<QString>("linkName");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("lower") << QStringLiteral("yulTovuna极速登录器.lnk") << true;
        QTest::newRow("mixed") << QStringLiteral("yulTovuna极速登录器.LnK") << true;
        QTest::newRow("url") << QStringLiteral("yulTovuna极速登录器.url") << false;
        QTest::newRow("none") << QStringLiteral("yulTovuna极速登录器") << false;
        QTest::newRow("lnk inside") << QStringLiteral("yulTovuna.lnk.txt") << false;
    }
    // An accepted name leaves message empty. A rejected one must raise a LauncherError with
    // exactly the expected text and write no file at all.
    void extensionCheck()
    {
        QFETCH(QString, linkName);
        QFETCH(bool, accepted);
        QString message;
        try {
            TThreadUpdateSelf::createDesktopShortcut(QStringLiteral("/opt/jov/jovlogin"), QString(),
                                                     linkName, QStringLiteral("d"));
        } catch (const LauncherError &e) {
            message = e.message();
        }
        QCOMPARE(message.isEmpty(), accepted);
        if (!accepted)
            QCOMPARE(message, QStringLiteral("快捷方式的扩展名必须是 'LNK'!"));
        // Counting with QDir::Hidden means a dot-file written for a rejected name would also fail
        // the count.
        QCOMPARE(QDir(FDesktop).entryList(QDir::Files | QDir::Hidden).size(), accepted ? 1 : 0);
    }

    // No target path or argument can add a command, a field code or another key.
    void entryQuotesEveryValue_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QStringList>("exec");
        const QString plain = QStringLiteral("/opt/jov/jovlogin");
        QTest::newRow("plain") << plain << QString() << QStringList{plain};
        // The path packs a space, a quote, command substitution, backticks, a semicolon, a
        // backslash, a field code, a literal %% and a newline followed by a fake Exec key. Despite
        // all of that, it must read back as exactly one unchanged argument.
        const QString nasty = QStringLiteral("/tmp/a b\"$(touch x)`id`;\\%f%%/j\nExec=evil");
        QTest::newRow("hostile path") << nasty << QString() << QStringList{nasty};
        // The argument string is split like a command line: "b c" stays one argument. ";rm" and
        // "%u" come back as literal text, not as a command separator or a field code.
        QTest::newRow("arguments stay arguments") << plain << QStringLiteral("--a \"b c\" ;rm %u")
                                                  << QStringList{plain, "--a", "b c", ";rm", "%u"};
    }
    void entryQuotesEveryValue()
    {
        QFETCH(QString, target);
        QFETCH(QString, arguments);
        QFETCH(QStringList, exec);
        // Name and Comment are both expected to carry the fourth parameter unchanged.
        TThreadUpdateSelf::createDesktopShortcut(target, arguments,
                                                 QStringLiteral("yulTovuna极速登录器.lnk"),
                                                 QStringLiteral("yulTovuna极速登录器"));
        const auto fields = readEntry(entryPath());
        // Exec is checked by reading it back through execArguments, not against one fixed
        // spelling. Any escaping that a desktop reads the same way passes.
        QCOMPARE(execArguments(fields.value(QStringLiteral("Exec"))), exec);
        QCOMPARE(fields.value(QStringLiteral("Type")), QStringLiteral("Application"));
        QCOMPARE(fields.value(QStringLiteral("Name")), QStringLiteral("yulTovuna极速登录器"));
        QCOMPARE(fields.value(QStringLiteral("Comment")), QStringLiteral("yulTovuna极速登录器"));
        // Exactly six keys. A newline that escaped quoting would either add a key here or, for the
        // injected Exec, replace the value checked above.
        QCOMPARE(fields.size(), 6);
        // The owner-execute bit is required on the written entry.
        QVERIFY(QFileInfo(entryPath()).permissions() & QFileDevice::ExeOwner);
    }

    // Path is the target's folder with a trailing slash, and the space in it comes back literally.
    // An empty description is accepted without an error.
    void workingDirectoryIsTheExecutablesFolder()
    {
        TThreadUpdateSelf::createDesktopShortcut(QStringLiteral("/opt/jov dir/jovlogin"), QString(),
                                                 QStringLiteral("yulTovuna极速登录器.lnk"),
                                                 QString());
        QCOMPARE(readEntry(entryPath()).value(QStringLiteral("Path")),
                 QStringLiteral("/opt/jov dir/"));
    }

    // An edited or deleted shortcut is back as the launcher writes it at the next start.
    void rewrittenAtEveryStart()
    {
        // Each call is a fresh start writing the same shortcut.
        const auto create = [] {
            TThreadUpdateSelf::createDesktopShortcut(QStringLiteral("/opt/jov/jovlogin"), QString(),
                                                     QStringLiteral("yulTovuna极速登录器.lnk"),
                                                     QStringLiteral("yulTovuna极速登录器"));
        };
        create();
        QFile edited(entryPath());
        QVERIFY(edited.open(QIODevice::WriteOnly));
        edited.write("[Desktop Entry]\nExec=/usr/bin/other\nIcon=mine\n");
        edited.close();
        // The user's edit is replaced whole, not merged: Exec returns to the quoted target and the
        // added Icon key is gone.
        create();
        QCOMPARE(readEntry(entryPath()).value(QStringLiteral("Exec")),
                 QStringLiteral("\"/opt/jov/jovlogin\""));
        QVERIFY(!readEntry(entryPath()).contains(QStringLiteral("Icon")));
        // A deleted entry is written again by the next call.
        QVERIFY(QFile::remove(entryPath()));
        create();
        QVERIFY(QFile::exists(entryPath()));
    }

    // With no Desktop folder, the call neither throws (that would fail the test) nor creates the
    // folder.
    void missingDesktopGivesNothing()
    {
        QVERIFY(QDir(FDesktop).removeRecursively());
        TThreadUpdateSelf::createDesktopShortcut(QStringLiteral("/opt/jov/jovlogin"), QString(),
                                                 QStringLiteral("yulTovuna极速登录器.lnk"),
                                                 QString());
        QVERIFY(!QFileInfo::exists(FDesktop));
    }
};

// Only a core application is needed: the shortcut code is exercised without any widgets.
QTEST_GUILESS_MAIN(TestDesktopShortcut)
#include "tst_desktopshortcut.moc"
