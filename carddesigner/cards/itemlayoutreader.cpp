#include "itemlayoutreader.h"

#include "controlarray.h"
#include "ctllabel.h"
#include "extender.h"
#include "itemlayoutarchive.h"
#include "modscalepicture.h"
#include "picturebox.h"
#include "sessionfolder.h"
#include "staffpicture.h"

#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/layout/recordset.h"

#include "platform/componentregistry.h"
#include "platform/textfile.h"
#include "platform/vbrt.h"
#include "platform/zipreader.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QWidget>

namespace qelm::cardola {

namespace {

using namespace ItemLayoutArchive;

const QString source = QStringLiteral("modGeneral::LoadItemLayout");
const QString itemlayoutreaderCrLf = QStringLiteral("\r\n");

constexpr int ErrInvalidPicture = 481;
constexpr int MaxItems = 1000;
// Far above any real script, which is a few kilobytes.
constexpr qint64 MaxScriptBytes = 16 * 1024 * 1024;

enum class Kind { None, Text, Picture, Barcode, DataText };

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
        const QString script =
            TextFile::decode(reader.readEntry(scriptEntry, MaxScriptBytes));
        for (const QString &line : TextFile::splitLines(script)) {
            for (const QLatin1String key : {QLatin1String("BackImage="), QLatin1String("PicPath=")}) {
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
        throw VbError(e.number(), source,
                      QStringLiteral("The card layout %1 cannot be read: %2")
                          .arg(archive, e.description()));
    }
}

QImage loadPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        throw VbError(ErrInvalidPicture, source,
                      QStringLiteral("Invalid picture: %1 (%2)").arg(path, reader.errorString()));
    }
    return picture;
}

QString fieldText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

ctlLabel &requireCard(ctlLabel *card)
{
    if (!card) {
        throw VbError(vberr::ObjectNotSet, source,
                      QStringLiteral("Object variable not set: a card background needs the "
                                     "card instance"));
    }
    return *card;
}

class ScriptReader
{
public:
    ScriptReader(QObject *background, ControlArray &texts, ControlArray &pictures,
                 ControlArray &barcodes, ctlLabel *card)
        : m_background(background), m_texts(texts),
          m_pictures(pictures), m_barcodes(barcodes), m_card(card),
          m_record(library().DataContext()->CurRst())
    {}

    void read(const QString &folder, const QStringList &lines)
    {
        m_folder = folder;
        for (const QString &line : lines)
            apply(line);
    }

    void publish() const
    {
        LibraryState &state = library();
        state.TextItemCount = m_textCount;
        state.PictureItemCount = m_pictureCount;
        state.BarcodeItemCount = m_barcodeCount;
    }

private:
    bool recordOpen() const { return m_record && m_record->isOpen(); }

    // The value of a line that starts with the key: the text after the key
    // and its "=".
    bool keyed(const QString &line, const char *key, QString *value) const
    {
        const QLatin1String k(key);
        if (!line.startsWith(k))
            return false;
        *value = line.mid(k.size() + 1);
        return true;
    }

    QWidget *currentItem() const
    {
        switch (m_kind) {
        case Kind::Text:
        case Kind::DataText:
            return m_text;
        case Kind::Picture:
            return m_picture;
        case Kind::Barcode:
            return m_barcode;
        case Kind::None:
            break;
        }
        return nullptr;
    }

    bool textKind() const { return m_kind == Kind::Text || m_kind == Kind::DataText; }

    void apply(const QString &line)
    {
        QString v;
        if (line == QLatin1String(ScriptHeader))
            m_state = 1;
        if (line == QLatin1String(HeadSeparator) && m_state < 2)
            m_state = 2;
        if (keyed(line, "BackColor", &v) && m_state < 4) {
            m_state = 3;
            setMember(m_background, QStringLiteral("BackColor"), vb::CLng(v));
        }
        if (keyed(line, "BackImage", &v) && m_state < 4) {
            m_state = 3;
            backImage(v);
        }
        if (line == QLatin1String(HeadSeparator) && m_state >= 3)
            m_state = 4;
        if (keyed(line, "Type", &v))
            newItem(v);
        if (keyed(line, "Name", &v)) {
            if (m_kind == Kind::Text) {
                Extender::setTag(m_text, v);
                if (v == QLatin1String(DataTag))
                    m_kind = Kind::DataText;
            } else if (m_kind == Kind::Barcode) {
                Extender::setTag(m_barcode, v);
            }
        }
        for (const char *key : {"Left", "Top", "Height", "Width"}) {
            if (keyed(line, key, &v) && currentItem())
                setMember(currentItem(), QString::fromLatin1(key), vb::CDbl(v));
        }
        if (keyed(line, "PicPath", &v) && m_picture)
            picturePath(v);
        if (keyed(line, "Text", &v))
            text(v);
        for (const char *key : {"FontName", "FontBold", "FontItalic", "FontSize"}) {
            if (keyed(line, key, &v) && textKind())
                setMember(m_text, QString::fromLatin1(key), v);
        }
        for (const char *key : {"Forecolor", "BackColor", "Alignment"}) {
            if (keyed(line, key, &v) && textKind())
                setMember(m_text, QString::fromLatin1(key), vb::CLng(v));
        }
        if (m_kind == Kind::Barcode) {
            for (const char *key : {"IncludeText", "BarcodeString", "BarcodeHeight", "BarcodeType"}) {
                if (keyed(line, key, &v))
                    barcodeLine(key, line, v);
            }
        }
    }

    void backImage(const QString &name)
    {
        auto *box = qobject_cast<PictureBox *>(m_background);
        if (name.isEmpty()) {
            if (!box)
                requireCard(m_card).ResetBackground();
            return;
        }
        const QString path = extractedFile(m_folder, name);
        if (path.isEmpty()) {
            throw VbError(vberr::FileNotFound, source,
                          QStringLiteral("File not found: the card background %1 is not in the "
                                         "archive")
                              .arg(name));
        }
        if (box)
            box->setPicture(loadPicture(path));
        else
            requireCard(m_card).setBackgroundImage(path);
    }

    void newItem(const QString &type)
    {
        // A real card holds a few dozen items; a script of millions would
        // make a widget for each.
        if (m_textCount + m_pictureCount + m_barcodeCount >= MaxItems) {
            throw VbError(vberr::InvalidFileFormat, source,
                          QStringLiteral("Invalid file format: the card layout holds more than "
                                         "%1 items")
                              .arg(MaxItems));
        }
        if (type == QLatin1String("Txt")) {
            m_text = m_texts.load(++m_textCount);
            m_text->show();
            m_kind = Kind::Text;
        } else if (type == QLatin1String("Pic")) {
            m_picture = m_pictures.load(++m_pictureCount);
            m_picture->show();
            m_kind = Kind::Picture;
        } else if (type == QLatin1String("Barcode")) {
            m_barcode = m_barcodes.load(++m_barcodeCount);
            m_barcode->show();
            m_kind = Kind::Barcode;
        }
    }

    void picturePath(const QString &value)
    {
        if (value.isEmpty() || value == QLatin1String(NoPictureTag))
            return;
        if (value.startsWith(QLatin1Char('<'))) {
            // The staff photograph, drawn into its box from the record.
            if (!recordOpen()) {
                Extender::setTag(m_picture, value);
                return;
            }
            const QImage photo = staffPicture(m_record->Fields(QStringLiteral("ImageData")));
            auto *box = qobject_cast<PictureBox *>(m_picture);
            if (!photo.isNull() && box)
                modScalePicture::DrawScaledPicture(photo, *box);
            return;
        }
        const QString path = extractedFile(m_folder, value);
        if (path.isEmpty())
            return; // not in the archive: no picture, the template's Tag
        setMember(m_picture, QStringLiteral("Picture"), loadPicture(path));
        Extender::setTag(m_picture, path);
    }

    void text(const QString &value)
    {
        if (m_kind == Kind::Text) {
            setMember(m_text, QStringLiteral("Text"), value);
        } else if (m_kind == Kind::DataText) {
            if (!recordOpen()) {
                setMember(m_text, QStringLiteral("Text"), value);
                return;
            }
            const QString column = vb::Mid(value, 3, value.size() - 4);
            setMember(m_text, QStringLiteral("Text"), fieldText(m_record->Fields(column)));
        }
    }

    void barcodeLine(const char *key, const QString &line, const QString &value)
    {
        const QLatin1String k(key);
        if (!hasDeclaredProperty(m_barcode, "BarcodeString")) {
            // A preview picture on the designer keeps the four lines in its Tag.
            const QString tag = k == QLatin1String("IncludeText") ? QString()
                                                                   : Extender::tag(m_barcode);
            Extender::setTag(m_barcode, tag + line + itemlayoutreaderCrLf);
            return;
        }
        if (k == QLatin1String("IncludeText")) {
            setMember(m_barcode, QStringLiteral("IncludeText"), value != QLatin1String("False"));
        } else if (k == QLatin1String("BarcodeString")) {
            const QString inner = vb::Mid(value, 2, value.size() - 2);
            if (inner.contains(QLatin1String("<<"), Qt::CaseInsensitive)) {
                if (recordOpen())
                    setMember(m_barcode, QStringLiteral("BarcodeString"),
                              fieldText(m_record->Fields(QStringLiteral("UserCardIdentifier"))));
            } else {
                setMember(m_barcode, QStringLiteral("BarcodeString"), inner);
            }
        } else if (k == QLatin1String("BarcodeHeight")) {
            setMember(m_barcode, QStringLiteral("BarcodeHeight"), vb::Val(value));
        } else {
            setMember(m_barcode, QStringLiteral("BarcodeType"), vb::Trim(value));
            // Generated once, on this line, which comes last.
            CallByName(m_barcode, QStringLiteral("GenerateBarcode"), CallType::Method,
                       {member(m_barcode, QStringLiteral("BarcodeString")), false,
                        member(m_barcode, QStringLiteral("BarcodeHeight")),
                        member(m_barcode, QStringLiteral("IncludeText"))});
        }
    }

    QString m_folder;
    QObject *m_background;
    ControlArray &m_texts;
    ControlArray &m_pictures;
    ControlArray &m_barcodes;
    ctlLabel *m_card;
    Recordset *m_record;

    int m_state = 0;
    Kind m_kind = Kind::None;
    int m_textCount = 0;
    int m_pictureCount = 0;
    int m_barcodeCount = 0;
    QWidget *m_text = nullptr;
    QWidget *m_picture = nullptr;
    QWidget *m_barcode = nullptr;
};

} // namespace

void LoadItemLayout(const QString &FilePath, QObject *BackgroundTarget, ControlArray &TextItems,
                    ControlArray &PictureItems, ControlArray &BarcodeItems,
                    ctlLabel *CardInstance)
{
    if (FilePath.isEmpty())
        return;
    ScriptReader reader(BackgroundTarget, TextItems, PictureItems, BarcodeItems, CardInstance);
    try {
        const QString folder = SessionFolder::newNumberedFolder(QString::fromLatin1(ExtractPrefix));
        unpackCardLayout(FilePath, folder);
        const QString script = extractedFile(folder, QString::fromLatin1(ScriptName));
        if (script.isEmpty()) {
            throw VbError(vberr::FileNotFound, source,
                          QStringLiteral("File not found: the card layout %1 holds no %2")
                              .arg(FilePath, QString::fromLatin1(ScriptName)));
        }
        reader.read(folder, TextFile::readLines(script));
    } catch (...) {
        // Never leave the previous layout's counts behind the items made here.
        reader.publish();
        throw;
    }
    reader.publish();
}

} // namespace qelm::cardola
