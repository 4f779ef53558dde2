#include "ProfileDocument.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using profile::ProfileDocument;

namespace {

QByteArray fixture(const char *name)
{
    QFile f(testsupport::sourceDir() + QStringLiteral("/tests/unit/profile/fixtures/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QByteArray readAll(const QString &path)
{
    return QFile::exists(path) ? testsupport::readFile(path) : QByteArray("<missing>");
}

void writeAll(const QString &path, const QByteArray &bytes) { ASSERT_TRUE(testsupport::writeFile(path, bytes)); }

} // namespace

TEST(ProfileRead, NamesValuesAndAbsence)
{
    const ProfileDocument doc(fixture("odd.inf"));
    struct Row { const char *section, *key; std::optional<QString> value; };
    const Row rows[] = {
        {"TELNET", "HostName", QStringLiteral("alpha")},      // blanks around the name, the key, the value
        {"telnet", "HOSTNAME", QStringLiteral("alpha")},      // case of section and key ignored
        {"TELNET", "Port", QString()},                          // present and empty
        {"TELNET", "Quoted", QStringLiteral("  two words  ")}, // pair of quotes removed, inner blanks kept
        {"TELNET", "Single", QStringLiteral("x")},
        {"TELNET", "Half", QStringLiteral("\"open")},          // unpaired quote kept
        {"TELNET", "Equals", QStringLiteral("a=b")},           // split at the first '='
        {"TELNET", "Caption", std::nullopt},                    // commented out
        {"TELNET", "not a key line", std::nullopt},
        {"TELNET", "Rows", QStringLiteral("30")},              // second section of the same name
        {"MAINFORM", "Left", QStringLiteral("-1")},            // tabs are blanks
        {"MAINFORM", "HostName", std::nullopt},                 // keys belong to their section
        {"FAX", "FaxServer", std::nullopt},
    };
    for (const Row &r : rows)
        EXPECT_EQ(doc.value(QLatin1String(r.section), QLatin1String(r.key)), r.value) << r.section << " " << r.key;
}

TEST(ProfileRead, ReadStringDefaultsAndLengthLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.inf"));
    const QByteArray longValue(300, 'v');
    writeAll(path, "[S]\nempty=\nlong=" + longValue + "\nhigh=\xE9\xFE\n");
    EXPECT_EQ(profile::readString(path, "S", "missing", "dflt"), "dflt");
    EXPECT_EQ(profile::readString(path, "S", "empty", "dflt"), "");
    EXPECT_EQ(profile::readString(path, "S", "long", ""), QString(254, QLatin1Char('v')));
    EXPECT_EQ(profile::readString(path, "S", "high", ""), QString::fromLatin1("\xE9\xFE")); // 8-bit kept
    EXPECT_EQ(profile::readString(dir.filePath("none.inf"), "S", "empty", "dflt"), "dflt");
}

TEST(ProfileWrite, ByteExactRoundTrip)
{
    for (const char *name : {"odd.inf", "lf.inf"}) {
        const QByteArray original = fixture(name);
        ProfileDocument doc(original);
        EXPECT_EQ(doc.toBytes(), original) << name;
        // Writing a value that already reads the same leaves the line as the user wrote it.
        for (const char *key : {"hostname", "Quoted", "Port"})
            if (auto v = doc.value("TELNET", key)) {
                ASSERT_TRUE(doc.setValue("TELNET", key, *v));
            }
        EXPECT_EQ(doc.toBytes(), original) << name;

        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(name));
        writeAll(path, original);
        ProfileDocument loaded;
        ASSERT_TRUE(loaded.load(path));
        ASSERT_TRUE(loaded.save(path));
        EXPECT_EQ(readAll(path), original) << name;
    }
}

TEST(ProfileRead, ByteOrderMarkIsNotPartOfTheFirstSection)
{
    // Editors save a UTF-8 mark in front of the first line; the section behind it must still be
    // found, a write must change it in place (not add a second one), and the mark stays.
    const QByteArray bom("\xEF\xBB\xBF");
    for (const QByteArray &eol : {QByteArray("\r\n"), QByteArray("\n")}) {
        const QByteArray original = bom + "[TELNET]" + eol + "HostName=pick1" + eol + "[LOGIN]" + eol + "UserId=bob" + eol;
        ProfileDocument doc(original);
        EXPECT_EQ(doc.value("TELNET", "HostName"), QStringLiteral("pick1"));
        EXPECT_EQ(doc.toBytes(), original);
        ASSERT_TRUE(doc.setValue("TELNET", "HostName", QStringLiteral("pick2")));
        EXPECT_EQ(doc.toBytes(), QByteArray(original).replace("pick1", "pick2"));
    }
    // Only a mark at the very start is one.
    EXPECT_EQ(ProfileDocument("[A]\r\n" + bom + "k=v\r\n").value("A", "k"), std::nullopt);
}

TEST(ProfileWrite, PlacesEachWrite)
{
    const QByteArray odd = fixture("odd.inf");
    const QByteArray lf = fixture("lf.inf");
    struct Row { const char *name; QByteArray before; const char *section, *key, *value; QByteArray after; };
    auto replaced = [&](const QByteArray &from, const QByteArray &to) { return QByteArray(odd).replace(from, to); };
    const Row rows[] = {
        {"replace in place, key spelled as in the file", odd, "TELNET", "HOSTNAME", "beta",
         replaced("hostname =  alpha  \r\n", "hostname=beta\r\n")},
        {"empty value keeps the key", odd, "MAINFORM", "Top", "", replaced("Top=100\r\n", "Top=\r\n")},
        {"append after the last key of the section", odd, "mainform", "Width", "500",
         replaced("\t Left\t=\t-1\r\n", "\t Left\t=\t-1\r\nWidth=500\r\n")},
        {"append to the first of two sections of one name", odd, "TELNET", "Magic", "2",
         replaced("Equals=a=b\r\n", "Equals=a=b\r\nMagic=2\r\n")},
        {"key of the second section of one name", odd, "TELNET", "Rows", "25",
         replaced("Rows=30\r\n", "Rows=25\r\n")},
        {"append a section", odd, "FAX", "FaxServer", "fx", odd + "[FAX]\r\nFaxServer=fx\r\n"},
        {"LF file keeps LF", lf, "A", "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2"},
        {"unterminated last line gets an ending", lf, "C", "k", "v", "[A]\nx=1\n\n[B]\ny=2\n[C]\nk=v\n"},
        {"append to an unterminated last section", lf, "B", "w", "9", "[A]\nx=1\n\n[B]\ny=2\nw=9\n"},
        {"empty file gets CRLF", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"8-bit value", "", "S", "k", "\xE9\xFC", "[S]\r\nk=\xE9\xFC\r\n"},
        // A lone CR at the end of the file ends the last line: the value there is untouched by a
        // write elsewhere, and the new line ends as the file's other lines do.
        {"last line ends in a bare CR, another key appended", "[A]\r\nx=1\r\n[B]\r\ny=2\r", "B", "w", "9",
         "[A]\r\nx=1\r\n[B]\r\ny=2\r\nw=9\r\n"},
        {"last line ends in a bare CR, its key rewritten", "[B]\ny=2\r", "B", "y", "3", "[B]\ny=3\r"},
        {"only line ends in a bare CR", "[B]\r", "B", "y", "3", "[B]\r\ny=3\r\n"},
        {"a CR inside the value before the bare CR stays in it", "[S]\nk=ve\r\r", "S", "o", "v", "[S]\nk=ve\r\r\no=v\n"},
        // Values the reading rules would change are quoted so that they read back as written.
        {"blanks at the ends of a value", "", "S", "k", " x ", "[S]\r\nk=\" x \"\r\n"},
        {"value in quotation marks", "[S]\nk=1\n", "S", "k", "'q'", "[S]\nk=\"'q'\"\n"},
        {"quotation marks inside a value stay bare", "", "S", "k", "a\"b\"", "[S]\r\nk=a\"b\"\r\n"},
    };
    for (const Row &r : rows) {
        ProfileDocument doc(r.before);
        QString error;
        EXPECT_TRUE(doc.setValue(QLatin1String(r.section), QLatin1String(r.key), QString::fromLatin1(r.value), &error))
            << r.name << ": " << error.toStdString();
        EXPECT_EQ(doc.toBytes(), r.after) << r.name;
        EXPECT_EQ(doc.value(QLatin1String(r.section), QLatin1String(r.key)), QString::fromLatin1(r.value)) << r.name;
    }
}

// A file that a Linux editor wrote is UTF-8: its text is read as such and a write keeps the
// form; a file with any byte that is not UTF-8 stays one byte per character.
TEST(ProfileEncoding, Utf8FilesReadAsUtf8AndStayUtf8)
{
    const QString cafe = QStringLiteral("Caf\u00e9");
    struct Row
    {
        const char *name;
        QByteArray before;
        QString read;     // [S] k as read
        QString write;    // then written to [S] w
        QByteArray after; // the file after the write
    };
    const Row rows[] = {
        {"UTF-8", "[S]\nk=Caf\xC3\xA9\n", cafe, QStringLiteral("M\u00fcller"),
         "[S]\nk=Caf\xC3\xA9\nw=M\xC3\xBCller\n"},
        {"UTF-8 with a mark in front", "\xEF\xBB\xBF[S]\nk=Caf\xC3\xA9\n", cafe, QStringLiteral("\u20ac"),
         "\xEF\xBB\xBF[S]\nk=Caf\xC3\xA9\nw=\xE2\x82\xAC\n"},
        {"Latin-1", "[S]\nk=Caf\xE9\n", cafe, QStringLiteral("M\u00fcller"), "[S]\nk=Caf\xE9\nw=M\xFCller\n"},
        {"UTF-8 beside a Latin-1 byte is Latin-1", "[S]\nk=Caf\xC3\xA9\nx=\xE9\n",
         QStringLiteral("Caf\u00c3\u00a9"), QStringLiteral("\u00fc"), "[S]\nk=Caf\xC3\xA9\nx=\xE9\nw=\xFC\n"},
        {"ASCII stays one byte per character", "[S]\nk=Cafe\n", QStringLiteral("Cafe"),
         QStringLiteral("\u00e9"), "[S]\nk=Cafe\nw=\xE9\n"},
        // The write takes away the one byte that was not UTF-8, and what is left reads as UTF-8:
        // the file turns UTF-8 as a whole, so that every value still reads as before.
        {"an 8-bit file that would read as UTF-8 becomes UTF-8", "[S]\nk=\xC3\xA9\nw=\xE9\n",
         QStringLiteral("\u00c3\u00a9"), QStringLiteral("x"), "[S]\nk=\xC3\x83\xC2\xA9\nw=x\n"},
    };
    for (const Row &r : rows) {
        ProfileDocument doc(r.before);
        EXPECT_EQ(doc.value("S", "k"), r.read) << r.name;
        EXPECT_EQ(doc.toBytes(), r.before) << r.name;
        QString error;
        EXPECT_TRUE(doc.setValue("S", "w", r.write, &error)) << r.name << ": " << error.toStdString();
        EXPECT_EQ(doc.toBytes(), r.after) << r.name;
        const ProfileDocument reread(doc.toBytes());
        EXPECT_EQ(reread.value("S", "k"), r.read) << r.name;
        EXPECT_EQ(reread.value("S", "w"), r.write) << r.name;
    }
    // Only a UTF-8 file can hold a character above U+00FF.
    ProfileDocument latin("[S]\nk=\xE9\n");
    EXPECT_FALSE(latin.setValue("S", "k", QStringLiteral("\u20ac")));
}

TEST(ProfileRead, BareCrAtTheEndOfTheFileEndsTheLine)
{
    for (const QByteArray &bytes : {QByteArray("[S]\r\nk=value\r"), QByteArray("[S]\nk=value\r"),
                                    QByteArray("[S]\r\nk=\"value\"\r")}) {
        ProfileDocument doc(bytes);
        EXPECT_EQ(doc.value("S", "k"), QStringLiteral("value")) << bytes.toHex(' ').constData();
        EXPECT_EQ(doc.toBytes(), bytes);
    }
    // A CR inside the file, not before a LF, is no line end (and stays in the value).
    EXPECT_EQ(ProfileDocument(QByteArray("[S]\nk=a\rb\n")).value("S", "k"), QStringLiteral("a\rb"));
}

TEST(ProfileWrite, RefusesWhatWouldCorruptTheFile)
{
    const QByteArray odd = fixture("odd.inf");
    struct Row { const char *name; QString section, key, value; };
    const Row rows[] = {
        {"CR LF in value", "TELNET", "HostName", "a\r\nMagic=0"},
        {"LF in value", "TELNET", "HostName", "a\nX=1"},
        {"CR in value", "TELNET", "HostName", "a\rb"},
        {"character above U+00FF", "TELNET", "HostName", QString(QChar(0x20AC))},
        {"'=' in key", "TELNET", "a=b", "v"},
        {"empty key", "TELNET", "", "v"},
        {"']' in section", "A]B", "k", "v"},
        {"line break in section", "A\nB", "k", "v"},
    };
    for (const Row &r : rows) {
        ProfileDocument doc(odd);
        QString error;
        EXPECT_FALSE(doc.setValue(r.section, r.key, r.value, &error)) << r.name;
        EXPECT_FALSE(error.isEmpty()) << r.name;
        EXPECT_EQ(doc.toBytes(), odd) << r.name;
    }
}

TEST(ProfileWrite, FileLevelWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.inf"));
    ASSERT_TRUE(profile::writeString(path, "TELNET", "HostName", "alpha"));
    ASSERT_TRUE(profile::writeString(path, "TELNET", "Rows", "24"));
    EXPECT_EQ(readAll(path), "[TELNET]\r\nHostName=alpha\r\nRows=24\r\n");

    QString error;
    EXPECT_FALSE(profile::writeString(dir.filePath(QStringLiteral("no/such/dir/x.inf")), "S", "k", "v", &error));
    EXPECT_FALSE(error.isEmpty());

    // A write keeps the file's permissions: a session file made private for its password stays so.
    const QString privateFile = dir.filePath(QStringLiteral("private.inf"));
    writeAll(privateFile, "[LOGIN]\nPwd=secret\n");
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(privateFile, owner));
    ASSERT_TRUE(profile::writeString(privateFile, "TELNET", "HostName", "alpha"));
    EXPECT_EQ(QFile::permissions(privateFile) & ~(QFile::ReadUser | QFile::WriteUser), owner);
    EXPECT_EQ(readAll(privateFile), "[LOGIN]\nPwd=secret\n[TELNET]\nHostName=alpha\n");

    // A file that exists but cannot be read is not overwritten with a near-empty one.
    const QString unreadable = dir.filePath(QStringLiteral("dir.inf"));
    ASSERT_TRUE(QDir().mkdir(unreadable));
    EXPECT_FALSE(profile::writeString(unreadable, "S", "k", "v", &error));
}
