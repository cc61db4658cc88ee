// The Windows resource script as the resource compiler builds it: the compiled resource file
// is read back and every resource, every field of the version block and every entry of the
// icon group is compared with what the executable must carry.
#include "app/identity.h"
#include "littleendian.h"

#include <QFile>
#include <QTest>

#include <optional>
#include <vector>

namespace {

// Windows stores an icon as one group resource, a directory, plus a separate image resource for
// each picture; the group names its images by resource number, so the tests look up both types.
constexpr int iconImageType = 3;
constexpr int iconGroupType = 14;
constexpr int versionType = 16;
constexpr int englishUnitedStates = 0x0409;

// One entry of the compiled file. Type and number together are the key that find() looks up, and
// the data leaves out the header and the padding.
struct Resource
{
    int type = 0;
    int number = 0;
    int language = 0;
    QByteArray data;
};

// Rounds up to the next multiple of four and leaves multiples alone: 5 becomes 8, 8 stays 8.
qsizetype alignedToDword(qsizetype offset)
{
    return (offset + 3) & ~qsizetype(3);
}

// A resource's type or name: 0xFFFF and a number, or a text. Only numbers are expected here.
std::optional<int> numberAt(const LittleEndian &file, qsizetype &offset)
{
    // Either way the offset ends just past the field, so the caller can read the type and then the
    // name with two calls in that order.
    if (file.word(offset) == 0xffff) {
        const int number = file.word(offset + 2);
        offset += 4;
        return number;
    }
    // A text is skipped together with its closing zero word. Its content is dropped, and the empty
    // result makes readResourceFile reject the whole file.
    while (file.word(offset) != 0)
        offset += 2;
    offset += 2;
    return std::nullopt;
}

// The resources of a 32-bit compiled resource file, after its leading empty entry. Each
// entry: data size, header size, type, name, data version, memory flags, language, version,
// characteristics, then the data, each part starting on a 32-bit boundary.
std::optional<std::vector<Resource>> readResourceFile(const QByteArray &bytes)
{
    const LittleEndian file(bytes);
    std::vector<Resource> resources;
    bool first = true;
    // An empty file never enters the loop and gives an empty list, not nullopt; the comparison of
    // the whole resource list then fails.
    for (qsizetype offset = 0; offset < bytes.size();) {
        const std::uint32_t dataSize = file.dword(offset);
        const std::uint32_t headerSize = file.dword(offset + 4);
        qsizetype field = offset + 8;
        const auto type = numberAt(file, field);
        const auto name = numberAt(file, field);
        field = alignedToDword(field);
        // After the aligned names come four bytes of data version and two of memory flags, which
        // puts the language six bytes in.
        const int language = file.word(field + 6);
        const qsizetype data = offset + headerSize;
        // With a numeric type and name the header takes 8 + 4 + 4 + 16 = 32 bytes, so a smaller
        // size cannot be right. The end of the data is summed in 64 bits so that a large size
        // cannot wrap round and pass.
        if (headerSize < 32 || static_cast<std::int64_t>(data) + dataSize > bytes.size() || !type
            || !name)
            return std::nullopt;
        if (first) {
            // The empty entry that marks a 32-bit resource file.
            if (dataSize != 0 || *type != 0 || *name != 0)
                return std::nullopt;
            first = false;
        } else {
            // mid() makes its own copy of the data, so the resources stay valid after the file's
            // bytes are gone.
            resources.push_back({.type = *type,
                                 .number = *name,
                                 .language = language,
                                 .data = bytes.mid(data, dataSize)});
        }
        // The data size does not count the padding after it. Rounding may carry the offset past
        // the end of the file after the last entry, which is why the loop tests with less-than.
        offset = alignedToDword(data + dataSize);
    }
    return resources;
}

// One node of a version block: length, value length, type (1 for text), key, value, children.
struct VersionNode
{
    QString key;
    int type = 0;
    QByteArray value;
    // A vector may be declared here while VersionNode is still incomplete, which lets a node hold
    // its children by value.
    std::vector<VersionNode> children;

    // Decodes the value as UTF-16 up to the first zero unit, so the terminator counted in the
    // stored length is not part of the result. An odd last byte is ignored.
    QString text() const
    {
        QString result;
        for (qsizetype index = 0; index + 1 < value.size(); index += 2) {
            const auto unit = static_cast<char16_t>(LittleEndian(value).word(index));
            if (unit == 0)
                break;
            result += QChar(unit);
        }
        return result;
    }
};

// Reads the node at the offset and, by recursion, all those below it. Offsets count from the start
// of the whole block, and so does the alignment. For the root, the 15 characters of
// VS_VERSION_INFO run from 6 to 36, the terminator ends at 38, the value starts at 40 and, being
// 52 bytes long, ends at 92, where the first child begins.
VersionNode readVersionNode(const LittleEndian &block, qsizetype offset)
{
    VersionNode node;
    // The node's length covers its header, key, value and children, so it also bounds the search
    // for children.
    const qsizetype end = offset + block.word(offset);
    const int valueLength = block.word(offset + 2);
    node.type = block.word(offset + 4);
    qsizetype field = offset + 6;
    while (field < end && block.word(field) != 0) {
        node.key += QChar(static_cast<char16_t>(block.word(field)));
        field += 2;
    }
    field = alignedToDword(field + 2);
    // Text values count their length in characters, binary ones in bytes.
    const qsizetype valueBytes = node.type == 1 ? valueLength * 2 : valueLength;
    node.value = block.bytes().mid(field, valueBytes);
    field = alignedToDword(field + valueBytes);
    while (field < end) {
        const int childLength = block.word(field);
        // A child of length zero would leave the field where it is, and the loop would never end.
        if (childLength == 0)
            break;
        node.children.push_back(readVersionNode(block, field));
        // A child's length leaves out the padding behind it: one at 92 with length 70 ends at 162,
        // and the next starts at 164.
        field = alignedToDword(field + childLength);
    }
    return node;
}

QStringList keysOf(const std::vector<VersionNode> &nodes)
{
    QStringList keys;
    for (const VersionNode &node : nodes)
        keys << node.key;
    return keys;
}

} // namespace

class ResourceScriptTest : public QObject
{
    Q_OBJECT

private:
    std::vector<Resource> m_resources;

    // Returns the first match, or null when there is none. The pointer goes into m_resources and
    // holds only while that vector is unchanged.
    const Resource *find(int type, int number) const
    {
        for (const Resource &resource : m_resources) {
            if (resource.type == type && resource.number == number)
                return &resource;
        }
        return nullptr;
    }

    // Parses the block anew on each call. Without a version resource it returns an empty node,
    // whose empty key or missing children fail the callers' first comparisons.
    VersionNode versionBlock() const
    {
        const Resource *version = find(versionType, 1);
        return version ? readVersionNode(LittleEndian(version->data), 0) : VersionNode{};
    }

private Q_SLOTS:
    // Fills m_resources once for all the tests. When a check fails here, Qt Test does not run the
    // test functions.
    void initTestCase()
    {
        QFile file(QStringLiteral(TAVREL_COMPILED_RESOURCES));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const auto resources = readResourceFile(file.readAll());
        QVERIFY2(resources, "not a well-formed 32-bit resource file");
        m_resources = *resources;
    }

    void exactlyTheVersionBlockAndTheIcon()
    {
        QStringList found;
        for (const Resource &resource : m_resources) {
            found << QStringLiteral("type %1 number %2 language %3")
                         .arg(resource.type)
                         .arg(resource.number)
                         .arg(resource.language, 4, 16, QLatin1Char('0'));
        }
        // Sorting makes the order in the file irrelevant. It is an order of text, so types 14 and
        // 16 come before type 3.
        found.sort();
        const QStringList expected{
            QStringLiteral("type 14 number 1 language 0000"),
            QStringLiteral("type 16 number 1 language 0409"),
            QStringLiteral("type 3 number 30001 language 0000"),
            QStringLiteral("type 3 number 30002 language 0000"),
            QStringLiteral("type 3 number 30003 language 0000"),
        };
        QCOMPARE(found, expected);
    }

    // Qt Test runs fixedPart() once for each row. The 13 rows step by four bytes from 0 to 48 and
    // so cover all 52 bytes of the structure.
    void fixedPart_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<uint>("value");
        QTest::newRow("signature") << 0 << 0xFEEF04BDu;
        QTest::newRow("structure version 1.0") << 4 << 0x00010000u;
        QTest::newRow("file version 1.0") << 8 << 0x00010000u;
        QTest::newRow("file version .0.4") << 12 << 0x00000004u;
        QTest::newRow("product version 1.0") << 16 << 0x00010000u;
        QTest::newRow("product version .0.4") << 20 << 0x00000004u;
        QTest::newRow("flags mask") << 24 << 0u;
        QTest::newRow("flags") << 28 << 0u;
        QTest::newRow("operating system: 32-bit Windows") << 32 << 4u;
        QTest::newRow("file type: application") << 36 << 1u;
        QTest::newRow("file subtype") << 40 << 0u;
        QTest::newRow("file date, high half") << 44 << 0u;
        QTest::newRow("file date, low half") << 48 << 0u;
    }

    void fixedPart()
    {
        QFETCH(int, offset);
        QFETCH(uint, value);
        const VersionNode root = versionBlock();
        QCOMPARE(root.key, QStringLiteral("VS_VERSION_INFO"));
        // Checked before the read below, so that each row's offset lies inside the value.
        QCOMPARE(int(root.value.size()), 52);
        QCOMPARE(LittleEndian(root.value).dword(offset), value);
    }

    void fixedPartCarriesTheProgramsVersion()
    {
        const LittleEndian fixed(versionBlock().value);
        using app::identity::version;
        // Each version half is a little-endian double word with its more significant part in the
        // upper word. 0x00010000 at offset 8 therefore gives minor 0 at 8 and major 1 at 10;
        // likewise revision 4 is at 12 and build 0 at 14.
        QCOMPARE(fixed.word(10), version.major);
        QCOMPARE(fixed.word(8), version.minor);
        QCOMPARE(fixed.word(14), version.build);
        QCOMPARE(fixed.word(12), version.revision);
        QCOMPARE(QStringLiteral("%1.%2.%3.%4")
                     .arg(version.major)
                     .arg(version.minor)
                     .arg(version.build)
                     .arg(version.revision),
                 QStringLiteral(TAVREL_PROJECT_VERSION));
    }

    void translationComesFirst()
    {
        const VersionNode root = versionBlock();
        // A failed QCOMPARE leaves the function, so front() below is never called on an empty
        // list.
        QCOMPARE(keysOf(root.children),
                 QStringList({QStringLiteral("VarFileInfo"), QStringLiteral("StringFileInfo")}));
        const VersionNode &variables = root.children.front();
        QCOMPARE(keysOf(variables.children), QStringList(QStringLiteral("Translation")));
        const VersionNode &translation = variables.children.front();
        QCOMPARE(translation.type, 0); // binary
        QCOMPARE(translation.value.size(), 4);
        QCOMPARE(LittleEndian(translation.value).word(0), englishUnitedStates);
        // Written in hexadecimal, the two words form 040904B0, the key of the string table checked
        // in the next test.
        QCOMPARE(LittleEndian(translation.value).word(2), 0x04B0);
    }

    void exactlyTheSixStringsInOrder()
    {
        const VersionNode root = versionBlock();
        QCOMPARE(root.children.size(), std::size_t(2));
        const VersionNode &strings = root.children.back();
        QCOMPARE(keysOf(strings.children), QStringList(QStringLiteral("040904B0")));
        QStringList found;
        for (const VersionNode &string : strings.children.front().children) {
            QCOMPARE(string.type, 1); // text
            found << string.key + QLatin1Char('=') + string.text();
        }
        const QStringList expected{
            QStringLiteral("CompanyName=Norvane"),   QStringLiteral("ProductName=Tavrel"),
            QStringLiteral("FileVersion=1.00.0004"), QStringLiteral("ProductVersion=1.00.0004"),
            QStringLiteral("InternalName=tavrel"),   QStringLiteral("OriginalFilename=tavrel.exe"),
        };
        QCOMPARE(found, expected);

        // The program's own identity says the same.
        using namespace app::identity;
        // Compared with the same expected list as the resource, so changing a name or version on
        // one side alone fails the test.
        const QStringList fromIdentity{
            QStringLiteral("CompanyName=") + companyName(),
            QStringLiteral("ProductName=") + applicationTitle(),
            QStringLiteral("FileVersion=") + versionText(),
            QStringLiteral("ProductVersion=") + versionText(),
            QStringLiteral("InternalName=") + executableName(),
            QStringLiteral("OriginalFilename=") + executableName() + QStringLiteral(".exe"),
        };
        QCOMPARE(fromIdentity, expected);
    }

    void iconGroupListsTheThreeImages()
    {
        const Resource *group = find(iconGroupType, 1);
        QVERIFY(group);
        const LittleEndian directory(group->data);
        // A six-byte header and three entries of 14 bytes make 48. With the size settled, the
        // entry offsets 6, 20 and 34 are in range.
        QCOMPARE(int(group->data.size()), 6 + 3 * 14);
        QCOMPARE(directory.word(0), 0); // reserved
        QCOMPARE(directory.word(2), 1); // an icon
        QCOMPARE(directory.word(4), 3);

        struct Entry
        {
            int size = 0;
            int colours = 0;
            int bitsPerPixel = 0;
            std::uint32_t bytes = 0;
            int number = 0;
        };
        // The byte counts follow from the bitmap layout: header, palette, pixels and a one-bit
        // mask, with rows padded to four bytes. The first is 40 + 8 + 128 + 128 = 304, the second
        // 40 + 64 + 512 + 128 = 744, the third 40 + 64 + 128 + 64 = 296.
        const std::vector<Entry> expected{
            {.size = 32, .colours = 2, .bitsPerPixel = 1, .bytes = 304, .number = 30001},
            {.size = 32, .colours = 16, .bitsPerPixel = 4, .bytes = 744, .number = 30002},
            {.size = 16, .colours = 16, .bitsPerPixel = 4, .bytes = 296, .number = 30003},
        };
        QFile iconFile(QStringLiteral(TAVREL_SOURCE_RESOURCES "/tavrel.ico"));
        QVERIFY(iconFile.open(QIODevice::ReadOnly));
        const LittleEndian icon(iconFile.readAll());
        for (std::size_t index = 0; index < expected.size(); ++index) {
            const Entry &entry = expected[index];
            const qsizetype at = 6 + static_cast<qsizetype>(index) * 14;
            QCOMPARE(directory.byte(at), entry.size);
            QCOMPARE(directory.byte(at + 1), entry.size);
            QCOMPARE(directory.byte(at + 2), entry.colours);
            QCOMPARE(directory.byte(at + 3), 0);
            QCOMPARE(directory.word(at + 4), 1); // planes
            QCOMPARE(directory.word(at + 6), entry.bitsPerPixel);
            QCOMPARE(directory.dword(at + 8), entry.bytes);
            QCOMPARE(directory.word(at + 12), entry.number);

            const Resource *image = find(iconImageType, entry.number);
            QVERIFY(image);
            const LittleEndian bitmap(image->data);
            QCOMPARE(static_cast<std::uint32_t>(image->data.size()), entry.bytes);
            QCOMPARE(bitmap.dword(0), 40u);
            QCOMPARE(bitmap.dword(4), static_cast<std::uint32_t>(entry.size));
            // An icon's bitmap header counts the picture and its mask as one height, so 32 pixels
            // are stored as 64.
            QCOMPARE(bitmap.dword(8), static_cast<std::uint32_t>(entry.size * 2));
            QCOMPARE(bitmap.word(14), entry.bitsPerPixel);
            // The same image, byte for byte, as the icon file that the windows show.
            const auto iconEntry = 6 + static_cast<qsizetype>(index) * 16;
            // Entries in an icon file take 16 bytes, not 14, because they end in a four-byte file
            // offset where the group has a two-byte resource number. The images must come in the
            // same order in both.
            QCOMPARE(image->data, icon.bytes().mid(icon.dword(iconEntry + 12), entry.bytes));
        }
    }
};

// The tests only read files, so a core application without a display is enough.
QTEST_GUILESS_MAIN(ResourceScriptTest)
#include "tst_resourcescript.moc"
