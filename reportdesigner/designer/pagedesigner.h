#pragma once

#include "designgrid.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace qelm {
class PictureBox;
}

namespace qelm::quillet {

class DesignerPage;
class DesignPictureBox;
class DesignTextBox;
class FieldPanel;
class FieldSource;
class qelmSizer;
struct LayoutBox;
struct LayoutPicture;
struct ReportLayout;

// The report control's designer: the page with its grid, the boxes shown
// over the layout model, the field panel, the selection frame and the box
// pop-up menu, and every command on them. The layout stays the control's;
// after the control replaces it, rebuildBoxes() shows the new one.
//
// Boxes are numbered as the layout's arrays number them: Label(1) is the
// layout's first text-like box. Every handler runs through the error trap;
// a command with no box selected does nothing.
class PageDesigner : public QObject
{
    Q_OBJECT

public:
    // The start values of every new box.
    static LayoutBox textTemplate();
    static LayoutPicture pictureTemplate();
    // ADO types a dropped field may have: 4-byte integer, double, currency,
    // date, Boolean and text.
    static bool isDataBoxType(int adoType);

    PageDesigner(ReportLayout &layout, QWidget *control, PictureBox *preview);
    ~PageDesigner() override;

    DesignerPage *page() const { return m_page; }
    qelmSizer *sizer() const { return m_sizer; }
    FieldPanel *fieldPanel() const { return m_panel; }
    QMenu *menu() const { return m_menu; }
    // A menu item by its name ("mnuMove", "mnuBorder", ...).
    QAction *action(const QString &name) const;

    void setPageSize(double width, double height);
    // Shows the layout's boxes again (after a new or opened layout, or when
    // data captions were reset); hides the frame when its box went.
    void rebuildBoxes();
    void setStatements(const QStringList &names);
    // Where the field panel gets fields and their types; the working report
    // file unless set.
    void setFieldSource(std::unique_ptr<FieldSource> source);

    // Clears the page's drawing and draws the grid; any failure is shown
    // as "Error in LoadGrid <number>: <description>".
    void LoadGrid(qint16 gridSize);
    // Clears the grid and the Box Creator's rectangles; the boxes stay.
    void clearDrawing();
    // The grid lines drawn since the page was last cleared.
    const QList<DesignGrid::Line> &gridLines() const { return m_gridLines; }

    int textBoxCount() const;
    DesignTextBox *textBox(int index) const;
    DesignPictureBox *pictureBox(int index) const;

    // New boxes at 100, 100, selected; answer their index.
    int InsertLabel();
    int InsertPicture();
    // A text-like box at 100, 100 with a caption and tag, selected (the
    // formula editor's new box).
    int insertTextBox(const QString &caption, const QString &tag);
    void InsertDataField();
    void CreateBox();
    // Runs the external-data window, then opens and drops a connection to
    // the database file; a connection that fails raises.
    void InsertExternalData(const QString &dbPath);

    // A statement chosen in the panel: its fields fill the fields list.
    void chooseStatement(const QString &statement);
    // A field dropped on the empty page: a data box at the template's place
    // for a field of a printable type, else the message and no box. Answers
    // the new box's index, 0 when none was made.
    int dropField(const QString &field);

    // The pointer on the boxes and the page (twips inside the box).
    void Label_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift, double x,
                         double y);
    void Pic_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift, double x,
                       double y);
    void Page_Click();
    void Page_MouseMove(const QPointF &twips);

    // The commands of the pop-up menu, on the box the frame is bound to.
    void editText();
    void formatText();
    void backColor();
    void setAlignment(qint16 alignment);
    void border();
    void editPicture();
    void moveMode();
    void coordinatePositioning();

signals:
    // The pointer over the page, in whole millimetres.
    void MousePos(qint32 mouseX, qint32 mouseY);

private:
    QAction *addAction(QMenu *menu, const QString &name, const QString &caption,
                       void (PageDesigner::*command)());
    DesignTextBox *addTextWidget(int index);
    DesignPictureBox *addPictureWidget(int index);
    DesignTextBox *boundText() const;
    DesignPictureBox *boundPicture() const;
    void showMenu();
    void setVisible(const QStringList &names, bool visible);

    ReportLayout &m_layout;
    QWidget *m_control;
    PictureBox *m_preview;
    DesignerPage *m_page = nullptr;
    qelmSizer *m_sizer = nullptr;
    FieldPanel *m_panel = nullptr;
    QMenu *m_menu = nullptr;
    QList<DesignTextBox *> m_texts;
    QList<DesignPictureBox *> m_pictures;
    QList<DesignGrid::Line> m_gridLines;
    std::unique_ptr<FieldSource> m_fields;
    // What the common dialog kept from its last use.
    QFont m_dialogFont;
    quint32 m_dialogColor = 0;
};

} // namespace qelm::quillet
