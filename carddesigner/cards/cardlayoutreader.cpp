#include "cardlayoutreader.h"

#include "sessionfolder.h"
#include "staffpicture.h"

#include "carddesigner/layout/librarystate.h"
#include "carddesigner/layout/recordset.h"
#include "carddesigner/model/cardscript.h"
#include "carddesigner/model/itemlayoutarchive.h"

#include "platform/core/textfile.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"
#include "platform/core/zipreader.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <array>
#include <numeric>
#include <utility>

namespace qelm::cardola {

namespace {

using namespace ItemLayoutArchive;

const QString source = QStringLiteral("modGeneral::LoadItemLayout");

constexpr int ErrInvalidPicture = 481;
constexpr int MaxItems = 1000;
// Far above any real script, which is a few kilobytes.
constexpr qint64 MaxScriptBytes = 16 * 1024 * 1024;

// The file a script line names inside the extraction folder; empty when the
// name is missing there or would lead out of it.
QString extractedFile(const QString &folder, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QString();
    const QString path = QDir(folder).filePath(name);
    return QFileInfo(path).isFile() ? path : QString();
}

// Unpacks the script and the files its lines name, nothing else, each within
// the platform's member cap: a stray or oversized member costs no disk.
void unpackCardLayout(const QString &archive, const QString &folder)
{
    try {
        ZipReader reader(archive);
        const auto fileName = [](const QString &entry) {
            return entry.section(QLatin1Char('/'), -1);
        };
        QString scriptEntry;
        for (const ZipEntry &entry : reader.entries()) {
            if (!entry.isFolder && fileName(entry.name) == QLatin1String(ScriptName))
                scriptEntry = entry.name;
        }
        if (scriptEntry.isEmpty())
            return;
        QSet<QString> wanted{QString::fromLatin1(ScriptName)};
        const QString script = TextFile::decode(reader.readEntry(scriptEntry, MaxScriptBytes));
        for (const QString &line : TextFile::splitLines(script)) {
            for (const QLatin1String key :
                 {QLatin1String("BackImage="), QLatin1String("PicPath=")}) {
                if (line.startsWith(key))
                    wanted.insert(line.mid(key.size()));
            }
        }
        QStringList names;
        for (const ZipEntry &entry : reader.entries()) {
            if (!entry.isFolder && wanted.contains(fileName(entry.name)))
                names.append(entry.name);
        }
        reader.setKeepFolderNames(false);
        reader.extract(folder, names);
    } catch (const VbError &e) {
        throw VbError(
            e.number(), source,
            QStringLiteral("The card layout %1 cannot be read: %2").arg(archive, e.description()));
    }
}

QString fieldText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Reads the script's lines into card items, one at a time: each item starts
// as a copy of its kind's template, takes the lines of its record and goes
// to the target when the record ends (or when a failure stops the reading,
// so that what was read so far shows).
class ScriptReader
{
public:
    ScriptReader(CardLayoutTarget &target, Recordset *record) : m_target(target), m_record(record)
    {
    }

    void read(const QString &folder, const QStringList &lines)
    {
        m_folder = folder;
        for (const QString &line : lines)
            apply(line);
        finishItem();
    }

    // After a failure: the item being read is handed on as far as it was
    // read; the failure that stopped the reading is the one that goes on.
    void abandon()
    {
        try {
            finishItem();
        } catch (...) {
        }
    }

    void publish() const
    {
        library().ItemCounts = QList<qint32>(m_counts.begin(), m_counts.end());
    }

private:
    bool recordOpen() const { return m_record && m_record->isOpen(); }

    // The value of a line that starts with the key: the text after the key
    // and its "=".
    static bool keyed(const QString &line, const char *key, QString *value)
    {
        const QLatin1String k(key);
        if (!line.startsWith(k))
            return false;
        *value = line.mid(k.size() + 1);
        return true;
    }

    bool reading(CardItem::Kind kind) const { return m_open && m_current.item.kind == kind; }

    void apply(const QString &line)
    {
        QString v;
        if (line == QLatin1String(ScriptHeader))
            m_state = 1;
        if (line == QLatin1String(HeadSeparator) && m_state < 2)
            m_state = 2;
        if (keyed(line, "BackColor", &v) && m_state < 4) {
            m_state = 3;
            m_target.backColor(vb::CLng(v));
        }
        if (keyed(line, "BackImage", &v) && m_state < 4) {
            m_state = 3;
            backImage(v);
        }
        if (line == QLatin1String(HeadSeparator) && m_state >= 3)
            m_state = 4;
        if (keyed(line, "Type", &v))
            newItem(v);
        if (!m_open || CardScript::readItemLine(m_current.item, line))
            return;
        if (keyed(line, "PicPath", &v) && reading(CardItem::Kind::Picture))
            picturePath(v);
        if (keyed(line, "Text", &v) && reading(CardItem::Kind::Text))
            text(v);
        if (reading(CardItem::Kind::Barcode)) {
            for (const char *key :
                 {"IncludeText", "BarcodeString", "BarcodeHeight", "BarcodeType"}) {
                if (keyed(line, key, &v))
                    barcodeLine(key, line, v);
            }
        }
    }

    void backImage(const QString &name)
    {
        if (name.isEmpty()) {
            m_target.backImage(QString());
            return;
        }
        const QString path = extractedFile(m_folder, name);
        if (path.isEmpty()) {
            throw VbError(vberr::FileNotFound, source,
                          QStringLiteral("File not found: the card background %1 is not in the "
                                         "archive")
                              .arg(name));
        }
        m_target.backImage(path);
    }

    void newItem(const QString &type)
    {
        CardItem::Kind kind;
        if (!CardScript::kindOf(type, &kind))
            return;
        // A real card holds a few dozen items; a script of millions would
        // make a box for each.
        if (std::accumulate(m_counts.begin(), m_counts.end(), 0) >= MaxItems) {
            throw VbError(vberr::InvalidFileFormat, source,
                          QStringLiteral("Invalid file format: the card layout holds more than "
                                         "%1 items")
                              .arg(MaxItems));
        }
        finishItem();
        m_target.itemStarted(kind, ++m_counts[int(kind)]);
        m_current = ReadCardItem();
        m_current.item = m_target.itemTemplate(kind);
        m_current.item.kind = kind;
        m_open = true;
    }

    void finishItem()
    {
        if (!std::exchange(m_open, false))
            return;
        m_target.itemRead(m_current);
    }

    void picturePath(const QString &value)
    {
        if (value.isEmpty() || value == QLatin1String(NoPictureTag))
            return;
        if (value.startsWith(QLatin1Char('<'))) {
            // The staff photograph, drawn into its box from the record.
            if (!recordOpen()) {
                m_current.item.tag = value;
                return;
            }
            m_current.photo = staffPicture(m_record->Fields(QStringLiteral("ImageData")));
            return;
        }
        const QString path = extractedFile(m_folder, value);
        if (path.isEmpty())
            return; // not in the archive: no picture, the template's Tag
        m_current.picture = loadCardPicture(path, source);
        m_current.item.tag = path;
    }

    void text(const QString &value)
    {
        CardItem &item = m_current.item;
        if (item.isDataField() && recordOpen()) {
            const QString column = vb::Mid(value, 3, value.size() - 4);
            item.text = fieldText(m_record->Fields(column));
            return;
        }
        item.text = value;
    }

    void barcodeLine(const char *key, const QString &line, const QString &value)
    {
        const QLatin1String k(key);
        CardItem &item = m_current.item;
        if (m_target.keepsBarcodeLinesInTag()) {
            const QString tag = k == QLatin1String("IncludeText") ? QString() : item.tag;
            item.tag = tag + line + crLf;
            return;
        }
        if (k == QLatin1String("IncludeText")) {
            item.barcode.includeText = value != QLatin1String("False");
        } else if (k == QLatin1String("BarcodeString")) {
            const QString inner = vb::Mid(value, 2, value.size() - 2);
            if (inner.contains(QLatin1String("<<"), Qt::CaseInsensitive)) {
                if (recordOpen())
                    item.barcode.barcodeString =
                        fieldText(m_record->Fields(QStringLiteral("UserCardIdentifier")));
            } else {
                item.barcode.barcodeString = inner;
            }
        } else if (k == QLatin1String("BarcodeHeight")) {
            item.barcode.barcodeHeight = vb::Val(value);
        } else {
            item.barcode.barcodeType = vb::Trim(value);
            // Made once, with the item, after this line, which comes last.
            m_current.generate = true;
        }
    }

    CardLayoutTarget &m_target;
    Recordset *m_record;
    QString m_folder;

    int m_state = 0;
    // The items of each kind so far.
    std::array<int, CardItem::KindCount> m_counts{};
    bool m_open = false;
    ReadCardItem m_current;
};

// A card's content as plain data, with the templates of a card's sets.
class ContentTarget : public CardLayoutTarget
{
public:
    explicit ContentTarget(CardLayoutContent &content) : m_content(content) {}

    CardItem itemTemplate(CardItem::Kind kind) const override
    {
        CardItem item;
        item.kind = kind;
        // A card's text and picture templates carry the tag the renderer
        // prints a box's own content by.
        if (kind == CardItem::Kind::Text || kind == CardItem::Kind::Picture)
            item.tag = QStringLiteral("PRINT");
        return item;
    }
    void backColor(qint32 color) override { m_content.backColor = quint32(color); }
    void backImage(const QString &path) override
    {
        m_content.background = path.isEmpty() ? QImage() : loadCardPicture(path, source);
    }
    void itemStarted(CardItem::Kind, int) override {}
    void itemRead(const ReadCardItem &item) override { m_content.items.append(item); }

private:
    CardLayoutContent &m_content;
};

} // namespace

QImage loadCardPicture(const QString &path, const QString &from)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        throw VbError(ErrInvalidPicture, from,
                      QStringLiteral("Invalid picture: %1 (%2)").arg(path, reader.errorString()));
    }
    return picture;
}

void ReadCardLayout(const QString &FilePath, CardLayoutTarget &target, Recordset *record)
{
    if (FilePath.isEmpty())
        return;
    QString folder;
    QString script;
    try {
        folder = SessionFolder::newNumberedFolder(QString::fromLatin1(ExtractPrefix));
        unpackCardLayout(FilePath, folder);
        script = extractedFile(folder, QString::fromLatin1(ScriptName));
    } catch (...) {
        // Never leave the previous layout's counts behind: none was read.
        ScriptReader(target, record).publish();
        throw;
    }
    if (script.isEmpty()) {
        ScriptReader(target, record).publish();
        throw VbError(vberr::FileNotFound, source,
                      QStringLiteral("File not found: the card layout %1 holds no %2")
                          .arg(FilePath, QString::fromLatin1(ScriptName)));
    }
    ReadCardLayoutScript(folder, TextFile::readLines(script), target, record);
}

void ReadCardLayoutScript(const QString &folder, const QStringList &lines, CardLayoutTarget &target,
                          Recordset *record)
{
    ScriptReader reader(target, record);
    try {
        reader.read(folder, lines);
    } catch (...) {
        reader.abandon();
        // Never leave the previous layout's counts behind the items read here.
        reader.publish();
        throw;
    }
    reader.publish();
}

qint32 itemCountRead(CardItem::Kind kind)
{
    return library().ItemCounts.value(int(kind));
}

void ReadCardLayoutContent(const QString &FilePath, CardLayoutContent &content)
{
    ContentTarget target(content);
    ReadCardLayout(FilePath, target, nullptr);
}

void ReadCardLayoutScriptContent(const QString &folder, const QStringList &lines,
                                 CardLayoutContent &content)
{
    ContentTarget target(content);
    ReadCardLayoutScript(folder, lines, target, nullptr);
}

} // namespace qelm::cardola
