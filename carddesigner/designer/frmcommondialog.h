#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qelm::cardola {

// The designer's file, colour and font choices and its barcode settings
// editor ("Form1", never shown). Every choice goes through the platform's
// message service. An instance keeps its filter, start folder and last file
// name from one call to the next, as one common dialog did.
class frmCommonDialog : public QWidget
{
    Q_OBJECT

public:
    // Lets the user edit the barcode control's four settings; by default
    // the control's own properties dialog (ShowProps).
    using PropertiesEditor = std::function<void(QObject *barcode)>;

    explicit frmCommonDialog(QWidget *parent = nullptr);
    ~frmCommonDialog() override;

    bool SelFontBold = false;
    bool SelFontItalic = false;
    qint16 SelFontSize = 0;
    QString SelFontName;
    QString BarcodeTag;
    // What the barcode properties dialog says under the settings (the staff
    // whose card number will not print in the item).
    QString BarcodeNote;

    // Filters in the "Description|*.a;*.b" form. Empty when cancelled.
    QString ShowOpen(const QString &tFilter = QString(), const QString &tInitDir = QString());
    QString ShowSave(const QString &tFilter = QString());
    // The chosen colour (0x00BBGGRR), 0 when cancelled.
    quint32 ShowColor();
    // As ShowColor, telling a cancel apart from black.
    std::optional<quint32> chooseColor();
    // Seeds the font dialog from the text item (when given) and sets the
    // four Sel values; a cancel copies the seeded values. Failures are shown
    // in developer mode only, and leave the four values as they were.
    void ShowFont(QObject *txtToUse = nullptr);
    // Reads BarcodeTag into the barcode control (when not empty), gives it
    // BarcodeNote, lets the user edit it, and writes BarcodeTag back from
    // the control.
    void ShowBarcodeProps();

    // The barcode control made by its ProgID; null when it cannot be made.
    QObject *barcodeControl() const { return m_barcode; }

    // Replaces the properties editor for every instance (tests); none
    // restores the control's own dialog. Answers the one it replaces.
    static PropertiesEditor setPropertiesEditor(PropertiesEditor editor);

    // "Description|*.a;*.b" as a Qt file dialog filter.
    static QString qtFilter(const QString &filter);

private:
    QString m_filter;
    QString m_initDir;
    QString m_fileName;
    quint32 m_color = 0;
    QPointer<QObject> m_barcode;
};

} // namespace qelm::cardola
