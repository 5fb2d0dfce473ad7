#pragma once

#include "designerface.h"
#include "designeritems.h"

#include "carddesigner/model/cardmodel.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace qelm::cardola {

class ControlArray;
class DesignerMenus;
class PictureBox;
class Sizer;

// The card designer, "Item Properties": one card face of the card's size
// on which text, picture and barcode items are placed, moved, formatted
// and saved as a card layout archive. Its owner sets CardWidth and
// CardHeight, shows it modally (open) and reads Applied, Cancelled,
// HasDataFields and the background picture once it has hidden itself.
// The card being designed is its model, a CardModel, kept with a widget
// for each item by DesignerItems; DesignerFace draws the card's face and
// DesignerMenus holds the menus. The window itself selects, inserts and
// runs the item and card commands.
class frmItemProperties : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool Applied MEMBER Applied)
    Q_PROPERTY(qint32 CardWidth MEMBER CardWidth)
    Q_PROPERTY(qint32 CardHeight MEMBER CardHeight)
    Q_PROPERTY(bool Cancelled MEMBER Cancelled)
    Q_PROPERTY(bool HasDataFields MEMBER HasDataFields)
    Q_PROPERTY(QStringList colObjects MEMBER colObjects)
    Q_PROPERTY(bool HasBGImage READ HasBGImage)
    Q_PROPERTY(QImage BGImage READ BGImage)

public:
    explicit frmItemProperties(QWidget *parent = nullptr);
    ~frmItemProperties() override;

    // Makes the designer for a card of that size (twips), shows it modally
    // and gives it back hidden, for its results to be read.
    static std::unique_ptr<frmItemProperties> open(qint32 cardWidth, qint32 cardHeight,
                                                   QWidget *parent = nullptr);

    bool Applied = false;
    qint32 CardWidth = 0;
    qint32 CardHeight = 0;
    bool Cancelled = false;
    bool HasDataFields = false;
    QStringList colObjects;

    bool HasBGImage() const { return !m_backImage.isNull(); }
    QImage BGImage() const { return m_backImage; }

    // Item insertion; the data-field picker calls these by name.
    Q_INVOKABLE void AddTextObject(const QString &Text, const QString &Tag);
    Q_INVOKABLE void AddPictureObject(const QString &Tag, qint32 Width, qint32 Height);
    Q_INVOKABLE void AddBarcodeObject(const QString &BarcodeString, const QString &BarcodeType);

    // Commands of the menus and buttons.
    void NewLayout();
    void LoadLayoutTemplate();
    void SaveAsTemplate();
    void Apply();
    void CancelDesign();
    // File, Exit: with unsaved changes asks Save / Don't Save / Cancel
    // first; false when the designer stays open.
    bool ExitDesign();
    // The card differs from the one last loaded, saved or opened with.
    bool hasUnsavedChanges() const;
    // A card layout file was saved while the designer was open.
    bool savedLayout() const { return m_savedLayout; }
    void InsertExternalField();
    void BackgroundImage();
    void ObjectOrders();
    void ChangeItemColour();
    using ItemKind = CardItem::Kind;
    void MoveItem();
    void RemoveItem(ItemKind kind);
    void InsertPicture();
    void FormatText();
    void AlignText(qint32 alignment);
    void ChangeBackColor();
    void ChangeTextColor();
    void BarcodeProperties();

    // Selection, as a click on an item or on the bare card does it.
    void selectItem(QWidget *item);
    void clickSurface();
    // Ends moving the selected item with the keys, when it is on.
    void moveModeOff();

    // Staff-data text, photograph and barcode items on the card, removed ones
    // not counted.
    qint16 dataFieldCount() const;
    // Draws the placeholder photograph into every staff photograph item.
    void drawPhotoPlaceholders();
    // Runs the steps of the first showing (flags, current layout, size).
    void firstShowing();
    // The starting item of each kind, shown by its set's template widget.
    void setUpTemplates();

    // The card being designed as data, as the renderer draws it: its colour,
    // background and items in stacking order (back to front), a staff
    // photograph's placeholder as the picture it shows.
    const CardModel &model() const { return m_items->model(); }
    // The widget that shows the item at that place of the model.
    QWidget *itemView(int index) const { return m_items->view(index); }
    // The place in the model of the item a widget shows; -1 for none.
    int itemIndexOf(const QWidget *view) const { return m_items->indexOf(view); }
    // Changes the item at that place of the model; its widget shows it.
    void setItem(int index, const CardItem &item) { m_items->change(index, item); }
    // Puts the item at that place of the model in front of all others, on a
    // widget made anew; gives the widget.
    QWidget *bringToFront(int index) { return m_items->bringToFront(index); }
    // The card's face as the designer shows it: its colour with its model
    // drawn over it, as it prints, a barcode of the staff's card number
    // showing the widest card number that prints in it.
    QImage face() const;
    // The card number a staff barcode item shows on the designer, and what
    // its properties say of the staff whose card number will not print in
    // it (DesignerFace).
    QString sampleCardNumber(const CardItem &item) const { return m_face.sampleCardNumber(item); }
    QString cardNumbersNote(const CardItem &item) const { return m_face.cardNumbersNote(item); }
    static constexpr const char *GeneratedCardNumber = DesignerFace::GeneratedCardNumber;
    // Lets a new element of an item array take part in selection and, for
    // pictures, in the size floor.
    void watchItem(QWidget *item);

    PictureBox *picLayout() const { return m_layout; }
    PictureBox *picUser() const { return m_user; }
    ControlArray &Txt() const { return m_items->set(ItemKind::Text); }
    ControlArray &Pic() const { return m_items->set(ItemKind::Picture); }
    ControlArray &Barcode() const { return m_items->set(ItemKind::Barcode); }
    // The array of that name ("Txt", "Pic", "Barcode"), or null.
    ControlArray *itemArray(const QString &name) const { return m_items->set(name); }
    Sizer *sizer() const { return m_sizer; }
    int currentText() const { return m_current[size_t(ItemKind::Text)]; }
    int currentPicture() const { return m_current[size_t(ItemKind::Picture)]; }
    int currentBarcode() const { return m_current[size_t(ItemKind::Barcode)]; }
    // The window's height in twips, as sized to the card.
    double windowHeightTwips() const { return m_windowHeight; }
    QMenu *editMenu(ItemKind kind) const;
    QAction *action(const QString &name) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void loadLayout(const QString &path);
    void showEditMenu(ItemKind kind);
    // Asks about unsaved changes before leaving: true to leave.
    bool mayLeave();
    void markSaved();
    QWidget *currentItem(ItemKind kind) const;

    PictureBox *m_layout = nullptr;
    PictureBox *m_user = nullptr;
    Sizer *m_sizer = nullptr;
    QImage m_backImage;
    QPushButton *m_apply = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QLabel *m_tip = nullptr;
    QWidget *m_client = nullptr;
    std::unique_ptr<DesignerItems> m_items;
    std::unique_ptr<DesignerMenus> m_menus;
    DesignerFace m_face;
    // The number of the widget each kind's edit commands work on.
    std::array<int, CardItem::KindCount> m_current{};
    double m_windowHeight = 7905;
    bool m_shown = false;
    // The card as last loaded or saved.
    CardModel m_saved;
    bool m_savedLayout = false;
};

} // namespace qelm::cardola
