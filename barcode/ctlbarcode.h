#pragma once

#include "barcodeencoding.h"
#include "barcodesettings.h"

#include <platform/drawingsurface.h>

#include <QImage>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;

namespace qelm {

class ImageSurface;
class PropertyBag;

// The barcode control: holds a text, a symbology name, a bar height and an
// include-text flag; draws the barcode into its own picture, prints it or
// writes it as a barcode print script, draws automatic codes and edits its
// settings in a modal dialog. Hosts drive it late-bound by member name.
class ctlBarcode : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QImage BarcodeImage READ BarcodeImage WRITE setBarcodeImage)
    Q_PROPERTY(QString BarcodeType READ BarcodeType WRITE setBarcodeType)
    Q_PROPERTY(bool DesignMode READ DesignMode WRITE setDesignMode)
    Q_PROPERTY(bool IncludeText READ IncludeText WRITE setIncludeText)
    Q_PROPERTY(bool EnableRightClickMenu READ EnableRightClickMenu WRITE setEnableRightClickMenu)
    Q_PROPERTY(QString BarcodeString READ BarcodeString WRITE setBarcodeString)
    Q_PROPERTY(qint16 BarcodeHeight READ BarcodeHeight WRITE setBarcodeHeight)
    Q_PROPERTY(int LeftQuietZone READ LeftQuietZone)
    Q_PROPERTY(int RightQuietZone READ RightQuietZone)
    Q_PROPERTY(QString PropertiesNote READ PropertiesNote WRITE setPropertiesNote)

public:
    // Published for other programs; no member takes or returns it.
    enum BarcodeTypes { Code39 = 1, Code128 = 2, EAN8 = 3, EAN13 = 4 };
    Q_ENUM(BarcodeTypes)

    explicit ctlBarcode(QWidget *parent = nullptr);
    ~ctlBarcode() override;

    QImage BarcodeImage() const { return m_image; }
    void setBarcodeImage(const QImage &image) { m_image = image; }
    QString BarcodeType() const { return m_settings.barcodeType; }
    void setBarcodeType(const QString &value) { m_settings.barcodeType = value; }
    bool DesignMode() const { return m_designMode; }
    void setDesignMode(bool value) { m_designMode = value; }
    bool IncludeText() const { return m_settings.includeText; }
    void setIncludeText(bool value) { m_settings.includeText = value; }
    bool EnableRightClickMenu() const { return m_enableRightClickMenu; }
    void setEnableRightClickMenu(bool value) { m_enableRightClickMenu = value; }
    QString BarcodeString() const { return m_settings.barcodeString; }
    void setBarcodeString(const QString &value) { m_settings.barcodeString = value; }
    qint16 BarcodeHeight() const { return m_settings.barcodeHeight; }
    void setBarcodeHeight(qint16 value) { m_settings.barcodeHeight = value; }
    // The light margin the symbology's standard asks for left and right of
    // the bars, in columns of the print script (0 when no symbology is set).
    // A print script holds none: whoever draws it keeps this much clear.
    int LeftQuietZone() const;
    int RightQuietZone() const;
    // What the properties dialog says under the settings: the host's word on
    // what they mean for its data (the card designer names the card numbers
    // that will not print in the item). Not saved; empty shows nothing.
    QString PropertiesNote() const { return m_propertiesNote; }
    void setPropertiesNote(const QString &value) { m_propertiesNote = value; }

    // Draws the barcode of the current settings into the control's picture.
    // A text of spaces only keeps BarcodeString, a height of 0 or less keeps
    // BarcodeHeight; the IncludeText argument is not used (the property
    // decides). A text the symbology cannot encode raises its error before
    // anything is cleared; a wrong EAN text is shown in a message box.
    Q_INVOKABLE void GenerateBarcode(const QString &gBarcodeString = QString(),
                                     bool AutoGenerate = false, qint16 gBarcodeHeight = 0,
                                     bool IncludeText = false);
    // Clears the picture and disables "Print Barcode" for good.
    Q_INVOKABLE void ClearBarcode();
    // Prints the barcode as one page on the current printer, or, with
    // ToScript, writes it as a barcode print script and answers its path.
    // Empty when nothing was produced.
    Q_INVOKABLE QString PrintBarcode(bool ToScript = false, bool InkJetMode = false);
    // Draws a Code 39 code of the date, time and a random number on the
    // destination: a ctlBarcode (its picture) or a DrawingSurface pointer.
    // Any other destination draws nothing.
    Q_INVOKABLE void CreateAutoBarcode(const QVariant &BarcodeDestination);
    void CreateAutoBarcode(DrawingSurface &destination);
    // Edits the four settings in the properties dialog; nothing is redrawn.
    Q_INVOKABLE void ShowProps();

    // Design-time properties, saved without the values equal to defaults.
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // The control's own picture, in twips.
    ImageSurface &surface() const;
    // The pop-up menus, and the one a button release opens (nullptr: none).
    QMenu *mainMenu() const { return m_mainMenu; }
    QMenu *designMenu() const { return m_designMenu; }
    QMenu *menuForButtonUp(int button) const;
    QAction *printAction() const { return m_printAction; }

    // Encodes a text by a symbology name as the control does: Code 39
    // upper-cased. Raises the encoder's error.
    static BarcodeEncoding encode(const QString &type, const QString &text);
    // What PrintBarcode prints for a type and text: empty when nothing is
    // (no symbology, an empty Code 128 text, an EAN text refused with a
    // message). Raises the encoder's error for the others.
    static BarcodeEncoding printEncoding(const QString &type, const QString &text);

signals:
    void BarcodeGenerationStarted();
    void BarcodeGenerationFinished();
    void BarcodeGenerationProgress(qint16 bMin, qint16 bMax, qint16 bValue);
    void BarcodeMove();
    void BarcodeOptions();
    void BarcodeRemove();
    void MouseDown(qint16 Button, qint16 Shift, float x, float y);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Picture;
    friend class Picture;

    void buildMenus();
    // Draws the text in the current symbology; the text becomes
    // BarcodeString only once it is known to encode.
    void drawByType(const QString &text);
    void drawCode39(DrawingSurface &destination, const QString &text, double height,
                    bool includeText, double textRoom);
    QString printTo(const BarcodeEncoding &encoding, bool inkJetMode);
    void pictureMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                          const QPointF &pos);
    void pictureMouseUp(Qt::MouseButton button, const QPoint &globalPos);

    BarcodeSettings m_settings;
    bool m_designMode = false;
    bool m_enableRightClickMenu = false;
    QString m_propertiesNote;
    QImage m_image;
    std::unique_ptr<ImageSurface> m_surface;
    Picture *m_picture = nullptr;
    QMenu *m_mainMenu = nullptr;
    QMenu *m_designMenu = nullptr;
    QAction *m_printAction = nullptr;
};

} // namespace qelm

Q_DECLARE_METATYPE(qelm::DrawingSurface *)
