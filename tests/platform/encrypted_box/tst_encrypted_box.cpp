/*
 * Tests the encrypted key-value box: the cipher on its own, then boxes opened through
 * EncryptedBoxStore with two record adapters, a note kept as an encoded text map and a tally kept
 * as its decimal text. OpenBox bundles a store with its opened box, so a test closes a box by
 * leaving a scope and reopens the same directory with the same or another key. init gives every
 * test function and data row a new directory, so nothing carries over. Rewrites and removals leave
 * dead entries in the file, counted by deletedEntries, until the box is compacted.
 */
#include "platform/encrypted_box/encrypted_box_store.h"
#include "platform/encrypted_box/text_map_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Note {
    QString text;
};

// A one-text record, enough to drive the box.
class NoteAdapter final : public TypedBoxAdapter<Note> {
public:
    // Id 7 by default; other ids let a test register a second note adapter to see it refused.
    explicit NoteAdapter(quint8 id = 7)
        : m_id(id) {}
    quint8 typeId() const override { return m_id; }
    QByteArray write(const Note& note) const override {
        return encodeTextMap({{QStringLiteral("text"), note.text}});
    }
    std::optional<Note> read(const QByteArray& bytes) const override {
        const auto map = decodeTextMap(bytes);
        // Any map other than exactly one entry is refused; the entry's key is not checked.
        if (!map || map->size() != 1)
            return std::nullopt;
        return Note{map->first().second};
    }

private:
    quint8 m_id;
};

struct Tally {
    int value = 0;
};

class TallyAdapter final : public TypedBoxAdapter<Tally> {
public:
    quint8 typeId() const override { return 8; }
    QByteArray write(const Tally& tally) const override { return QByteArray::number(tally.value); }
    std::optional<Tally> read(const QByteArray& bytes) const override {
        // toInt gives 0 for text that is not a number, so this read never fails.
        return Tally{bytes.toInt()};
    }
};

const QString boxName = QStringLiteral("~@~");
const QString noteKey = QStringLiteral("auth_token");

// Every key byte is the fill character, so 'k' and 'z' give two different keys; fromKey refuses
// any other length, so the dereference relies on keyLength bytes.
BoxCipher cipherOf(char fill) {
    return *BoxCipher::fromKey(QByteArray(BoxCipher::keyLength, fill));
}

// The compaction rule handed to openBox: compact once more than 50 dead entries exist; the first
// argument is ignored.
auto moreThan50Deleted() {
    return [](int, int deletedEntries) { return deletedEntries > 50; };
}

// A store over the directory with the note adapter, and its box opened with the given key.
struct OpenBox {
    EncryptedBoxStore store;
    EncryptedBox* box = nullptr;

    OpenBox(const QString& directory, char keyFill)
        : store(directory) {
        store.registerAdapter(std::make_shared<NoteAdapter>());
        store.registerAdapter(std::make_shared<TallyAdapter>());
        box = store.openBox(boxName, cipherOf(keyFill), moreThan50Deleted()).value();
    }
    QString note(const QString& key = noteKey) const {
        // "<absent>" stands for a key the box does not hold or cannot read.
        return box->get<Note>(key).value_or(Note{QStringLiteral("<absent>")}).text;
    }
};

qint64 fileSize(const QString& path) {
    return QFileInfo(path).size();
}

const QRegularExpression unreadableWarning(QStringLiteral("could not be read completely"));
} // namespace

class TestEncryptedBox : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dir;
    QString boxFile() const { return m_dir + QStringLiteral("/~@~.box"); }

private Q_SLOTS:
    void init() {
        static int run = 0;
        // The counter gives each run a new, nested path that does not exist yet.
        m_dir = m_root.path() + QStringLiteral("/boxes%1/zelto_music").arg(++run);
    }

    void cipherRefusesWrongKeysAndDetectsTampering() {
        // Each of these lengths is refused; only keyLength bytes make a cipher.
        for (const qsizetype length : {0, 16, 31, 33, 64})
            QVERIFY2(!BoxCipher::fromKey(QByteArray(length, 'k')),
                     qPrintable(QString::number(length)));
        QCOMPARE(BoxCipher::generateKey().size(), BoxCipher::keyLength);
        QVERIFY(BoxCipher::generateKey() != BoxCipher::generateKey());

        const BoxCipher cipher = cipherOf('a');
        // The second argument binds the sealed bytes to a name: opening under another name fails,
        // as does opening with another key.
        const QByteArray sealed = cipher.seal("secret token", "box");
        QVERIFY(!sealed.contains("secret"));
        QCOMPARE(cipher.open(sealed, "box").value_or(""), QByteArray("secret token"));
        QVERIFY(!cipherOf('b').open(sealed, "box"));
        QVERIFY(!cipher.open(sealed, "other box"));
        QByteArray tampered = sealed;
        // Flipping one bit in byte 20, or cutting the text to 10 bytes, must make opening fail.
        tampered[20] = char(tampered[20] ^ 1);
        QVERIFY(!cipher.open(tampered, "box"));
        QVERIFY(!cipher.open(sealed.left(10), "box"));
        // A fresh nonce each time: equal values never look equal on disk.
        QVERIFY(cipher.seal("same", "box") != cipher.seal("same", "box"));
    }

    void valuesSurviveReopeningAndRewritesLeaveOneEntry() {
        {
            OpenBox opened(m_dir, 'k');
            QCOMPARE(opened.note(), QStringLiteral("<absent>"));
            QVERIFY(opened.box->put(noteKey, Note{QStringLiteral("first")}));
            QVERIFY(opened.box->put(noteKey, Note{QStringLiteral("second")}));
            QVERIFY(opened.box->put(QStringLiteral("other"), Tally{5}));
            // Removing a key that was never stored still reports success.
            QVERIFY(opened.box->remove(QStringLiteral("other")));
            QVERIFY(opened.box->remove(QStringLiteral("never there")));
        }
        QFile written(boxFile());
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The plain record bytes must never appear in the file.
        QVERIFY(!written.readAll().contains(NoteAdapter().write(Note{QStringLiteral("second")})));
        OpenBox reopened(m_dir, 'k');
        // Only the note remains: the tally was put and then removed.
        QCOMPARE(reopened.box->length(), 1);
        QCOMPARE(reopened.note(), QStringLiteral("second"));
        QVERIFY(!reopened.box->contains(QStringLiteral("other")));
        // The stored type id decides: a note is never read back as a tally.
        QVERIFY(!reopened.box->get<Tally>(noteKey));
    }

    void directoryAndFileArePrivate() {
        OpenBox opened(m_dir, 'k');
        QVERIFY(opened.box->put(noteKey, Note{QStringLiteral("x")}));
        const auto ownerDir =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The directory must be exactly owner read, write and search; the file must carry no group
        // or other bits.
        QCOMPARE(QFileInfo(m_dir).permissions() & (ownerDir | others), ownerDir);
        QCOMPARE(QFileInfo(boxFile()).permissions() & others, QFileDevice::Permissions());
    }

    void registryRefusesTakenTypeIdsAndTypes() {
        EncryptedBoxStore store(m_dir);
        QVERIFY(store.registerAdapter(std::make_shared<NoteAdapter>(8)));
        QVERIFY(!store.registerAdapter(std::make_shared<TallyAdapter>())); // id 8 is taken
        // A record type takes one adapter only, even under a new id.
        QVERIFY(!store.registerAdapter(std::make_shared<NoteAdapter>(9))); // the type is taken
        QVERIFY(store.openBox(boxName, cipherOf('k'), {}));
        // One store cannot open the same box name twice.
        QVERIFY(!store.openBox(boxName, cipherOf('k'), {})); // already open
    }

    void compactsOnceMoreThan50EntriesAreDeleted() {
        OpenBox opened(m_dir, 'k');
        // 51 puts to one key leave 50 dead entries, which is not more than 50, so no compaction
        // yet.
        for (int i = 1; i <= 51; ++i)
            QVERIFY(opened.box->put(noteKey, Note{QString::number(i)}));
        QCOMPARE(opened.box->deletedEntries(), 50);
        const qint64 grownSize = fileSize(boxFile());

        // The 52nd put makes 51 dead entries, so the box compacts to its one live entry, and the
        // file shrinks to under a twentieth of its grown size.
        QVERIFY(opened.box->put(noteKey, Note{QStringLiteral("52")}));
        QCOMPARE(opened.box->deletedEntries(), 0);
        QVERIFY(fileSize(boxFile()) * 20 < grownSize);

        // A delete leaves the put and its tombstone behind: both count.
        QVERIFY(opened.box->remove(noteKey));
        QCOMPARE(opened.box->deletedEntries(), 2);

        OpenBox reopened(m_dir, 'k');
        QCOMPARE(reopened.note(), QStringLiteral("<absent>"));
        // The count is rebuilt from the file when the box is reopened.
        QCOMPARE(reopened.box->deletedEntries(), 2);
    }

    void unreadableBoxesStartWithWhatIsReadableAndAreReplaced_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expectedNote"); // what survives under noteKey
        QTest::addColumn<QString>("expectedLast"); // and under "last"
        QTest::newRow("other key") << "key"
                                   << "<absent>"
                                   << "<absent>";
        // The "last" entry is written second, so cutting 5 bytes tears only it and the note
        // survives.
        QTest::newRow("torn last frame") << "truncate"
                                         << "kept"
                                         << "<absent>";
        QTest::newRow("not a box") << "garbage"
                                   << "<absent>"
                                   << "<absent>";
        // Only the first 16 MiB are read, never a whole file of any size.
        QTest::newRow("grown to a gigabyte") << "grow"
                                             << "kept"
                                             << "lost";
    }

    void unreadableBoxesStartWithWhatIsReadableAndAreReplaced() {
        QFETCH(QString, damage);
        QFETCH(QString, expectedNote);
        QFETCH(QString, expectedLast);
        {
            OpenBox opened(m_dir, 'k');
            QVERIFY(opened.box->put(noteKey, Note{QStringLiteral("kept")}));
            QVERIFY(opened.box->put(QStringLiteral("last"), Note{QStringLiteral("lost")}));
        }
        char readKey = 'k';
        QFile file(boxFile());
        // Each row damages the closed box in one way: read it with another key, cut its end, grow
        // it to 1 GiB, or overwrite it with text.
        if (damage == QLatin1String("key"))
            readKey = 'z';
        else if (damage == QLatin1String("truncate"))
            QVERIFY(file.resize(file.size() - 5));
        else if (damage == QLatin1String("grow"))
            QVERIFY(file.resize(qint64(1) << 30)); // sparse: no disk is used
        else {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("this is not a box at all");
            file.close();
        }

        // QTest fails the test if this warning never appears while the damaged box is opened.
        QTest::ignoreMessage(QtWarningMsg, unreadableWarning);
        {
            OpenBox damaged(m_dir, readKey);
            QCOMPARE(damaged.note(), expectedNote);
            QCOMPARE(damaged.note(QStringLiteral("last")), expectedLast);
            // A put after opening a damaged box must still succeed.
            QVERIFY(damaged.box->put(QStringLiteral("new"), Note{QStringLiteral("fresh")}));
        }
        // Replaced whole: it now reads completely with the key in use.
        QTest::failOnWarning(unreadableWarning);
        // From here any such warning fails the test, which proves the replaced file reads
        // completely.
        OpenBox replaced(m_dir, readKey);
        QCOMPARE(replaced.note(QStringLiteral("new")), QStringLiteral("fresh"));
        QCOMPARE(replaced.note(), expectedNote);
        // The replaced file holds only live entries.
        QCOMPARE(replaced.box->deletedEntries(), 0);
    }

    void textMapsKeepOrderAndRefuseDamage() {
        // "b" comes before "a" to show order is kept, not sorted, and an empty value must survive.
        const TextMap map{{QStringLiteral("b"), QStringLiteral("1")},
                          {QStringLiteral("a"), QString()}};
        const QByteArray bytes = encodeTextMap(map);
        QCOMPARE(decodeTextMap(bytes), std::optional(map));
        // The decoder needs the exact length: one byte fewer or more is refused.
        QVERIFY(!decodeTextMap(bytes.left(bytes.size() - 1)));
        QVERIFY(!decodeTextMap(bytes + "x"));
        QVERIFY(!decodeTextMap(QByteArray("\xff\xff\xff\xff", 4)));
    }
};

QTEST_GUILESS_MAIN(TestEncryptedBox)
#include "tst_encrypted_box.moc"
