#include "readability.h"

#include "messageboxcheck.h"
#include "numberboxcheck.h"
#include "testsupport.h"

#include "platform/colors.h"
#include "platform/messageservice.h"
#include "platform/recordingsurface.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QTableView>
#include <QTreeView>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

namespace qelm::test {
namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
// A desktop window manager's frame where the window has none of its own
// (offscreen, or no manager running): a title bar and thin borders.
constexpr int kTitleBar = 30;
constexpr int kBorder = 4;

// The frame a window manager put round the window; none offscreen, nor while
// the manager is still framing it (the frame it answers then is no frame).
std::optional<QMargins> realFrameOf(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins real(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const auto sane = [](int margin) { return margin >= 0 && margin <= 200; };
    if (real.isNull() || !sane(real.left()) || !sane(real.top()) || !sane(real.right())
        || !sane(real.bottom()))
        return std::nullopt;
    return real;
}

// The frame the window manager puts around the window: the real one when a
// manager framed it, else a typical one.
QMargins frameOf(const QWidget *window)
{
    return realFrameOf(window).value_or(QMargins(kBorder, kTitleBar, kBorder, kBorder));
}

// The window with the frame it really has.
QRect outerOf(const QWidget *window)
{
    return window->geometry().marginsAdded(realFrameOf(window).value_or(QMargins()));
}

// A window manager's title bar shows the title in its bold face beside the
// window's icon and its buttons (minimise, maximise, close): openbox's, in
// which the suite's windows are read, needs this much room besides the title.
constexpr int kTitleBarControls = 115;

// The work area a window is judged on: on a display, its screen's own;
// offscreen, where the platform's screen is smaller, a 1366 x 768 one too.
QRect screenArea(const QWidget *window)
{
    QRect area(0, 0, kScreenWidth, kScreenHeight);
    const QScreen *screen = window->screen();
    if (!screen)
        return area;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return screen->availableGeometry();
    return area.united(screen->availableGeometry());
}

bool hasTitleBar(const QWidget *window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    const Qt::WindowType type = window->windowType();
    if ((flags & Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip
        || type == Qt::SplashScreen || type == Qt::Desktop || type == Qt::SubWindow)
        return false;
    return !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowTitleHint);
}

QString shown(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return t.size() > 60 ? t.left(57) + QLatin1String("...") : t;
}

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// The text a control paints: mnemonic ampersands go.
QString painted(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int widest(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

// The part of the widget its ancestors leave in sight (up to the window, or
// to a scroll area's viewport, whose contents scroll), in its coordinates.
QRect visiblePart(const QWidget *w, const QWidget *window)
{
    QRect r = w->rect();
    const QWidget *child = w;
    QPoint offset;
    for (const QWidget *p = w->parentWidget(); p && child != window; p = p->parentWidget()) {
        offset += child->pos();
        r = r.translated(child->pos()).intersected(p->rect());
        if (r.isEmpty())
            return QRect();
        if (qobject_cast<const QAbstractScrollArea *>(p->parentWidget())
            && static_cast<const QAbstractScrollArea *>(p->parentWidget())->viewport() == p)
            break;
        child = p;
    }
    return r.translated(-offset);
}

bool composite(const QWidget *parent)
{
    // Qt's own composite widgets place their parts themselves.
    return qobject_cast<const QAbstractScrollArea *>(parent)
           || qobject_cast<const QAbstractSpinBox *>(parent)
           || qobject_cast<const QComboBox *>(parent) || qobject_cast<const QTabWidget *>(parent)
           || qobject_cast<const QTabBar *>(parent) || qobject_cast<const QMainWindow *>(parent)
           || qobject_cast<const QToolBar *>(parent) || qobject_cast<const QStatusBar *>(parent)
           || qobject_cast<const QSplitter *>(parent)
           || qobject_cast<const QCalendarWidget *>(parent)
           || qobject_cast<const QDialogButtonBox *>(parent)
           || qobject_cast<const QLineEdit *>(parent) || qobject_cast<const QMenuBar *>(parent)
           || qobject_cast<const QProgressBar *>(parent)
           || qobject_cast<const QAbstractButton *>(parent);
}

// Bold text, or text of 18 points and more, reads at 3:1; the rest needs 4.5:1.
double contrastNeeded(const QFont &font)
{
    return font.weight() >= QFont::DemiBold || QFontInfo(font).pixelSize() >= 24 ? 3.0 : 4.5;
}

// The colour a text is drawn on: the commonest colour of its place in the
// picture (the strokes of a text never cover most of its box).
std::optional<QColor> groundOf(const QImage &picture, const QRect &place)
{
    const QRect r = place.intersected(picture.rect());
    if (r.width() < 2 || r.height() < 2)
        return std::nullopt;
    std::unordered_map<QRgb, int> counts;
    QRgb best = 0;
    int bestCount = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb pixel = line[x] | 0xFF000000u;
            const int count = ++counts[pixel];
            if (count > bestCount) {
                bestCount = count;
                best = pixel;
            }
        }
    }
    return QColor::fromRgb(best);
}

// A window placed off its screen: its frame runs past an edge of the work
// area, or lies wholly outside it.
QStringList placementFaults(const QWidget *window)
{
    const QRect outer = outerOf(window);
    const QRect area = screenArea(window);
    if (area.contains(outer))
        return {};
    if (!outer.intersects(area))
        return {QStringLiteral("%1: placed wholly off the %2 x %3 screen, at %4, %5")
                    .arg(nameOf(window))
                    .arg(area.width())
                    .arg(area.height())
                    .arg(outer.x())
                    .arg(outer.y())};
    QStringList edges;
    const auto past = [&edges](int by, const char *edge) {
        if (by > 0)
            edges << QStringLiteral("%1 px past the %2 edge").arg(by).arg(QLatin1String(edge));
    };
    past(outer.right() - area.right(), "right");
    past(area.left() - outer.left(), "left");
    past(area.top() - outer.top(), "top");
    past(outer.bottom() - area.bottom(), "bottom");
    return {QStringLiteral("%1: placed %2 of the %3 x %4 screen")
                .arg(nameOf(window), edges.join(QStringLiteral(", ")))
                .arg(area.width())
                .arg(area.height())};
}

// A title its title bar cuts: the window manager shortens it ("Qel... dola").
QStringList titleFaults(const QWidget *window)
{
    const QString title = window->windowTitle();
    if (title.isEmpty() || !hasTitleBar(window))
        return {};
    const QMargins frame = frameOf(window);
    const int width = window->width() + frame.left() + frame.right();
    const QFont face(QStringLiteral("DejaVu Sans"), 8, QFont::Bold);
    const int need = QFontMetrics(face).horizontalAdvance(title) + kTitleBarControls;
    if (need <= width)
        return {};
    return {QStringLiteral("%1: title \"%2\" lacks %3 px of width in its title bar")
                .arg(nameOf(window), title)
                .arg(need - width)};
}

class Checker
{
public:
    explicit Checker(QWidget *window) : m_window(window) {}

    void check(QWidget *root)
    {
        // One picture of the part looked at gives every text its ground.
        m_root = root;
        m_picture = root->grab().toImage().convertToFormat(QImage::Format_RGB32);
        m_scale = m_picture.width() / qMax(1.0, qreal(root->width()));
        const auto widgets = root->findChildren<QWidget *>();
        checkOne(root);
        for (QWidget *w : widgets)
            if (w->isVisibleTo(m_window) && !w->isWindow() && w->window() == m_window)
                checkOne(w);
    }

    QStringList faults() const { return m_faults; }

private:
    void fault(const QWidget *w, const QString &text, const QString &what)
    {
        const QString line = QStringLiteral("%1 \"%2\": %3").arg(nameOf(w), shown(text), what);
        if (!m_seen.contains(line)) {
            m_seen.insert(line);
            m_faults << line;
        }
    }
    void lacks(const QWidget *w, const QString &text, int width, int height = 0)
    {
        if (width > 0)
            fault(w, text, QStringLiteral("lacks %1 px of width").arg(width));
        if (height > 0)
            fault(w, text, QStringLiteral("lacks %1 px of height").arg(height));
    }

    // The text's colour against the commonest colour of its place (in w's
    // coordinates) in the picture.
    void contrast(const QWidget *w, const QString &text, const QRect &place, const QColor &ink,
                  const QFont &font)
    {
        if (text.trimmed().isEmpty() || !w->isEnabled() || !ink.isValid())
            return; // a disabled control's text is greyed on purpose
        const QPoint at = w->mapTo(m_root, QPoint(0, 0));
        const QRect r = place.translated(at);
        // A text under another control is not seen at all (overlaps are judged apart).
        const QWidget *top = m_root->childAt(r.center());
        if (top && top != w && !w->isAncestorOf(top))
            return;
        const QRect inPicture(QPoint(qRound(r.left() * m_scale), qRound(r.top() * m_scale)),
                              QPoint(qRound(r.right() * m_scale), qRound(r.bottom() * m_scale)));
        const auto ground = groundOf(m_picture, inPicture);
        if (!ground || ground->rgb() == ink.rgb())
            return; // a text in its ground's colour is hidden on purpose (a block of colour)
        // A style sheet's rule may draw the text in another colour than the
        // palette says: then the ink is what stands out most from the ground.
        const QColor drawn = inkOf(inPicture, ink, *ground);
        const double ratio = contrastRatio(drawn, *ground);
        const double needed = contrastNeeded(font);
        if (ratio + 0.005 < needed)
            fault(w, text,
                  QStringLiteral("contrast %1:1 of %2 on %3, less than %4:1")
                      .arg(ratio, 0, 'f', 2)
                      .arg(drawn.name(), ground->name())
                      .arg(needed, 0, 'f', 1));
    }

    QColor inkOf(const QRect &place, const QColor &palette, const QColor &ground) const
    {
        const QRect r = place.intersected(m_picture.rect());
        QColor farthest = ground;
        double most = 1;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(m_picture.constScanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor pixel = QColor::fromRgb(line[x]);
                if (qAbs(pixel.red() - palette.red()) <= 40
                    && qAbs(pixel.green() - palette.green()) <= 40
                    && qAbs(pixel.blue() - palette.blue()) <= 40)
                    return palette;
                const double ratio = contrastRatio(pixel, ground);
                if (ratio > most) {
                    most = ratio;
                    farthest = pixel;
                }
            }
        }
        return farthest;
    }

    static QColor ink(const QWidget *w, QPalette::ColorRole role)
    {
        return w->palette().color(w->isActiveWindow() ? QPalette::Active : QPalette::Inactive,
                                  role);
    }

    void checkOne(QWidget *w)
    {
        if (w->width() <= 0 || w->height() <= 0)
            return;
        const QRect seen = w == m_window ? w->rect() : visiblePart(w, m_window);
        const int clip = w->width() - seen.width();
        if (seen.isEmpty())
            return; // wholly out of sight, as a panel parked off the window
        // A text whose top or foot its parent cuts off.
        const QString text = textOf(w);
        if (!text.isEmpty() && w->height() - seen.height() > 2)
            fault(w, painted(text),
                  QStringLiteral("lacks %1 px of height: %2 cuts it off")
                      .arg(w->height() - seen.height())
                      .arg(nameOf(w->parentWidget())));

        if (auto *label = qobject_cast<QLabel *>(w))
            checkLabel(label, clip);
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            checkGroup(group, clip);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            checkButton(button, clip);
        else if (auto *tabs = qobject_cast<QTabBar *>(w))
            checkTabs(tabs);
        else if (auto *header = qobject_cast<QHeaderView *>(w))
            checkHeader(header);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            checkCombo(combo, clip);
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
            checkSpin(spin, clip);
            checkUnit(spin);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w);
                   edit && !composite(edit->parentWidget())) {
            checkEdit(edit, clip);
            checkUnit(edit);
        } else if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
            checkLineHeight(w, w->height());
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            checkCells(view);
        if (auto *table = qobject_cast<QTableView *>(w))
            checkColumnsFit(table);
        if (auto *log = qobject_cast<QAbstractScrollArea *>(w); log && keepsALog(log))
            checkFollowsNewest(log);
        if (!composite(w))
            checkOverlaps(w);
    }

    void checkLabel(QLabel *label, int clip)
    {
        if (label->text().isEmpty() || label->textFormat() == Qt::MarkdownText)
            return;
        const QString text =
            label->textFormat() == Qt::RichText
                    || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))
                ? QString(label->text()).remove(QRegularExpression(QStringLiteral("<[^>]*>")))
                : painted(label->text());
        // Where the label draws its text: a label reaching over a picture
        // has its text on only part of it.
        const QRect inside = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                            -label->margin(), -label->margin());
        const QRect drawn =
            QFontMetrics(label->font())
                .boundingRect(inside,
                              int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0),
                              text)
                .intersected(inside);
        contrast(label, text, drawn, ink(label, label->foregroundRole()), label->font());
        if (label->wordWrap()) {
            lacks(label, text, 0, label->heightForWidth(label->width() - clip) - label->height());
            return;
        }
        // A label measures its own text, margins and indent.
        const QSize need = label->sizeHint();
        lacks(label, text, need.width() - (label->width() - clip), need.height() - label->height());
    }

    void checkGroup(QGroupBox *group, int clip)
    {
        if (group->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.lineWidth = 1;
        opt.textAlignment = group->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (group->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                           QStyle::SC_GroupBoxLabel, group);
        lacks(group, painted(group->title()), label.right() + 1 - (group->width() - clip));
        // The title's colour as the group box asks its style for it.
        QColor titleInk = QColor::fromRgba(
            QRgb(group->style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &opt, group)));
        if (qAlpha(titleInk.rgba()) == 0)
            titleInk = ink(group, QPalette::WindowText);
        contrast(group, painted(group->title()), label, titleInk, group->font());
    }

    void checkButton(QAbstractButton *button, int clip)
    {
        if (button->text().isEmpty())
            return;
        const QString text = painted(button->text());
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        QStyle::SubElement element;
        if (qobject_cast<QCheckBox *>(button))
            element = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(button))
            element = QStyle::SE_RadioButtonContents;
        else if (qobject_cast<QPushButton *>(button))
            element = QStyle::SE_PushButtonContents;
        else
            return; // tool buttons show icons; their texts are tips
        const QRect contents = button->style()->subElementRect(element, &opt, button);
        contrast(button, text, contents, ink(button, button->foregroundRole()), button->font());
        const QFontMetrics fm(button->font());
        int need = widest(fm, text);
        if (!opt.icon.isNull())
            need += opt.iconSize.width() + 4;
        const int height = int(text.count(QLatin1Char('\n')) + 1) * fm.height();
        lacks(button, text, need - (contents.width() - clip), height - button->height());
    }

    void checkTabs(QTabBar *tabs)
    {
        const QFontMetrics fm(tabs->font());
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            const QString text = painted(tabs->tabText(i));
            int need = widest(fm, text) + space;
            if (!tabs->tabIcon(i).isNull())
                need += tabs->iconSize().width() + 4;
            const QRect r = tabs->tabRect(i);
            const QColor own = tabs->tabTextColor(i);
            contrast(tabs, text, r, own.isValid() ? own : ink(tabs, tabs->foregroundRole()),
                     tabs->font());
            int lack = need - r.width();
            if (!tabs->usesScrollButtons())
                lack = qMax(lack, r.right() + 1 - tabs->width());
            if (lack > 2) // the tab's own padding absorbs a pixel or two
                lacks(tabs, text, lack);
        }
    }

    void checkHeader(QHeaderView *header)
    {
        if (header->orientation() != Qt::Horizontal || !header->model())
            return;
        const QFontMetrics fm(header->font());
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) <= 0)
                continue;
            const QString text =
                header->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            // A heading may carry its own font.
            const QVariant font = header->model()->headerData(i, Qt::Horizontal, Qt::FontRole);
            const QFontMetrics hfm = font.isValid() ? QFontMetrics(font.value<QFont>()) : fm;
            lacks(header, text, widest(hfm, text) + 2 * margin - header->sectionSize(i));
            const QVariant own = header->model()->headerData(i, Qt::Horizontal, Qt::ForegroundRole);
            const QRect place(header->sectionViewportPosition(i), 0, header->sectionSize(i),
                              header->height());
            contrast(header->viewport(), text, place,
                     own.isValid() ? own.value<QBrush>().color()
                                   : ink(header, QPalette::ButtonText),
                     font.isValid() ? font.value<QFont>() : header->font());
        }
    }

    void checkCells(QAbstractItemView *view)
    {
        QAbstractItemModel *model = view->model();
        if (!model || !view->viewport()->isVisible())
            return;
        const QRect port = view->viewport()->rect();
        const int margin =
            view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        int checked = 0;
        std::function<void(const QModelIndex &)> rows = [&](const QModelIndex &parent) {
            for (int row = 0; row < model->rowCount(parent) && checked < 400; ++row) {
                for (int column = 0; column < model->columnCount(parent); ++column) {
                    const QModelIndex index = model->index(row, column, parent);
                    const QRect r = view->visualRect(index);
                    if (r.isEmpty() || !port.intersects(r) || r.right() > port.right()
                        || r.left() < 0)
                        continue;
                    // A row cut at the foot of a list without a scroll bar to
                    // bring it up is never seen whole.
                    const bool cutAtFoot = r.bottom() > port.bottom();
                    if (cutAtFoot
                        && (r.top() < port.top() || view->verticalScrollBar()->isVisible()))
                        continue;
                    ++checked;
                    const QString text = index.data(Qt::DisplayRole).toString();
                    if (text.isEmpty() || view->indexWidget(index))
                        continue;
                    const QVariant font = index.data(Qt::FontRole);
                    const QFont cellFont = font.isValid() ? font.value<QFont>() : view->font();
                    const QFontMetrics fm(cellFont);
                    if (model->flags(index) & Qt::ItemIsEnabled)
                        contrast(view->viewport(), text, r, cellInk(view, index), cellFont);
                    int need = widest(fm, text) + 2 * margin;
                    // A table's delegate elides by what it asks for.
                    if (qobject_cast<QTableView *>(view))
                        need = std::max(need, view->sizeHintForIndex(index).width());
                    if (!index.data(Qt::DecorationRole).isNull())
                        need += view->iconSize().isValid() ? view->iconSize().width() + 4 : 20;
                    if (index.data(Qt::CheckStateRole).isValid())
                        need += 20;
                    int lines = int(text.count(QLatin1Char('\n'))) + 1;
                    auto *table = qobject_cast<QTableView *>(view);
                    if (table && table->wordWrap() && need > r.width()) {
                        // Wrapped: each word has to fit, and the lines the cell's height.
                        const QRect wrapped =
                            fm.boundingRect(QRect(0, 0, qMax(1, r.width() - 2 * margin), 100000),
                                            Qt::TextWordWrap, text);
                        lines = qMax(lines, wrapped.height() / qMax(1, fm.lineSpacing()));
                        int word = 0;
                        for (const QString &part :
                             text.split(QRegularExpression(QStringLiteral("\\s+"))))
                            word = qMax(word, fm.horizontalAdvance(part));
                        need = need - widest(fm, text) + word;
                    }
                    int height = lines > 1 ? lines * fm.lineSpacing() - r.height() : 0;
                    if (cutAtFoot) {
                        // The text sits in the middle of its row.
                        const int foot = r.top() + (r.height() + lines * fm.height()) / 2;
                        height = qMax(height, foot - port.bottom());
                    }
                    if (need - r.width() > 0 || height > 0)
                        lacks(view, text, need - r.width(), height);
                }
                if (auto *tree = qobject_cast<QTreeView *>(view)) {
                    const QModelIndex index = model->index(row, 0, parent);
                    if (tree->isExpanded(index))
                        rows(index);
                }
            }
        };
        rows(view->rootIndex());
    }

    // A window the user cannot widen shows every column of its tables whole:
    // a column that runs past the table's right edge is seen only in part,
    // whether or not a scroll bar can bring it up.
    void checkColumnsFit(QTableView *table)
    {
        if (m_window->minimumWidth() != m_window->maximumWidth() || !table->viewport()->isVisible()
            || !table->model())
            return;
        const QHeaderView *columns = table->horizontalHeader();
        const int room = table->viewport()->width();
        for (int c = 0; c < columns->count(); ++c) {
            const int right = columns->sectionPosition(c) + columns->sectionSize(c);
            if (columns->isSectionHidden(c) || columns->sectionSize(c) <= 0 || right <= room)
                continue;
            QString heading =
                table->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            if (!columns->isVisible() || heading.isEmpty())
                heading = table->model()->index(0, c).data(Qt::DisplayRole).toString();
            fault(table, heading,
                  QStringLiteral("column %1 is cut by %2 px at the table's right edge, in a "
                                 "window that cannot be widened")
                      .arg(c)
                      .arg(right - qMax(room, columns->sectionPosition(c))));
        }
    }

    // A list or text box that keeps a log: its name says so (lstLogin,
    // txtDebug). New lines come at its foot.
    static bool keepsALog(const QAbstractScrollArea *view)
    {
        if (!qobject_cast<const QListView *>(view) && !qobject_cast<const QPlainTextEdit *>(view)
            && !qobject_cast<const QTextEdit *>(view))
            return false;
        const QString name = view->objectName().toLower();
        return name.contains(QLatin1String("log")) || name.contains(QLatin1String("debug"));
    }

    // A log holding more than it shows is seen at its newest line.
    void checkFollowsNewest(QAbstractScrollArea *log)
    {
        const QScrollBar *bar = log->verticalScrollBar();
        if (bar->maximum() <= bar->minimum() || bar->value() >= bar->maximum())
            return;
        fault(log, QString(),
              QStringLiteral("keeps a log but does not show its newest line (scrolled to %1 of %2)")
                  .arg(bar->value())
                  .arg(bar->maximum()));
    }

    static QColor cellInk(const QAbstractItemView *view, const QModelIndex &index)
    {
        if (view->selectionModel() && view->selectionModel()->isSelected(index))
            return ink(view, QPalette::HighlightedText);
        const QVariant own = index.data(Qt::ForegroundRole);
        if (own.isValid())
            return own.canConvert<QBrush>() ? own.value<QBrush>().color() : own.value<QColor>();
        return ink(view, QPalette::Text);
    }

    void checkCombo(QComboBox *combo, int clip)
    {
        checkLineHeight(combo, combo->height());
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        opt.currentText = combo->currentText();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                           QStyle::SC_ComboBoxEditField, combo);
        // A box the user types in scrolls a long text, as a line edit does.
        if (combo->currentText().isEmpty()
            || (combo->isEditable() && combo->currentText().size() > 20))
            return;
        int need = QFontMetrics(combo->font()).horizontalAdvance(combo->currentText()) + 4;
        if (!combo->itemIcon(combo->currentIndex()).isNull())
            need += combo->iconSize().width() + 4;
        lacks(combo, combo->currentText(), need - (field.width() - clip));
    }

    void checkSpin(QAbstractSpinBox *spin, int clip)
    {
        checkLineHeight(spin, spin->height());
        const QLineEdit *edit = spin->findChild<QLineEdit *>();
        if (!edit || edit->displayText().isEmpty())
            return;
        const int need = QFontMetrics(spin->font()).horizontalAdvance(edit->displayText()) + 4;
        lacks(spin, edit->displayText(), need - (edit->width() - clip));
    }

    void checkEdit(QLineEdit *edit, int clip)
    {
        checkLineHeight(edit, edit->height());
        // Dates, numbers, codes and sizes have to show whole; long free text
        // (paths, addresses, notes) scrolls in its box, as users expect.
        const QString text = edit->displayText();
        if (text.isEmpty() || text.size() > 20 || edit->echoMode() != QLineEdit::Normal)
            return;
        const QMargins m = edit->textMargins();
        const int frame =
            edit->hasFrame()
                ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
                : 0;
        const int need = QFontMetrics(edit->font()).horizontalAdvance(text) + 2 * frame + 4
                         + m.left() + m.right();
        lacks(edit, text, need - (edit->width() - clip));
    }

    // The label of the same row nearest the input on its left (its caption)
    // or on its right (what follows the figure).
    static const QLabel *besideOf(const QWidget *input, bool left)
    {
        const QRect at = input->geometry();
        const QLabel *nearest = nullptr;
        int gap = 0;
        for (QObject *o : input->parentWidget()->children()) {
            auto *label = qobject_cast<const QLabel *>(o);
            if (!label || label->isHidden() || label->text().isEmpty())
                continue;
            const QRect r = label->geometry();
            const int middle = r.center().y();
            if (middle < at.top() || middle > at.bottom())
                continue;
            const int apart = left ? at.left() - r.right() : r.left() - at.right();
            if (apart < -2 || apart > 80 || (nearest && apart >= gap))
                continue;
            nearest = label;
            gap = apart;
        }
        return nearest;
    }

    // A figure of an allowance or an entitlement is read as hours by one
    // person and as days by another (a site types 25 days where 25 hours are
    // meant): its caption, a label after it or the box's suffix names the unit.
    void checkUnit(const QWidget *input)
    {
        const QLabel *caption = besideOf(input, true);
        if (!caption)
            return;
        const QString what = painted(caption->text()).toLower();
        if (!what.contains(QLatin1String("allowance"))
            && !what.contains(QLatin1String("entitlement")))
            return;
        QString named = what;
        if (const QLabel *after = besideOf(input, false))
            named += QLatin1Char(' ') + after->text().toLower();
        if (auto *spin = qobject_cast<const QSpinBox *>(input))
            named += QLatin1Char(' ') + spin->suffix().toLower();
        if (auto *spin = qobject_cast<const QDoubleSpinBox *>(input))
            named += QLatin1Char(' ') + spin->suffix().toLower();
        static const QRegularExpression unit(
            QStringLiteral("\\b(hours?|days?|minutes?|weeks?|months?|pounds?)\\b|%|£"));
        if (!unit.match(named).hasMatch())
            fault(input, painted(caption->text()),
                  QStringLiteral("names no unit for its figure (hours? days?)"));
    }

    void checkLineHeight(QWidget *w, int height)
    {
        // The font's line, and a pixel of the box above and below it.
        const int need = QFontMetrics(w->font()).height() + 2;
        if (height < need)
            fault(w, QString(),
                  QStringLiteral("is %1 px high, lower than its font's line of %2 px")
                      .arg(height)
                      .arg(need));
    }

    void checkOverlaps(QWidget *parent)
    {
        QList<QWidget *> children;
        for (QObject *o : parent->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && w->isVisibleTo(m_window) && w->width() > 0 && w->height() > 0
                && !w->objectName().startsWith(QLatin1String("qt_")))
                children << w;
        }
        // In stacking order: a later sibling is drawn over an earlier one.
        for (int i = 0; i < children.size(); ++i)
            for (int j = i + 1; j < children.size(); ++j) {
                QWidget *lower = children[i];
                const QRect common = lower->geometry().intersected(children[j]->geometry());
                if (common.width() <= 1 || common.height() <= 1)
                    continue;
                // Over a picture, shape or tab page nothing readable is hidden;
                // a panel stacked wholly under another is not seen at all.
                if (backdrop(lower) || children[j]->geometry().contains(lower->geometry()))
                    continue;
                fault(lower, textOf(lower),
                      QStringLiteral("is overlapped by %1 over %2 x %3 px")
                          .arg(nameOf(children[j]))
                          .arg(common.width())
                          .arg(common.height()));
            }
    }

    // A picture, shape, drawing surface or tab control: nothing of its own
    // that a sibling on top of it could hide.
    bool backdrop(const QWidget *w) const
    {
        if (auto *label = qobject_cast<const QLabel *>(w))
            return label->text().isEmpty();
        if (qobject_cast<const QTabWidget *>(w))
            return true;
        if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
            || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
            || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QGroupBox *>(w))
            return false;
        // A frame holding controls is no backdrop: they could be hidden.
        const auto held = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (const QWidget *child : held)
            if (child->isVisibleTo(m_window) && !backdrop(child))
                return false;
        return true;
    }

    static QString textOf(const QWidget *w)
    {
        if (auto *label = qobject_cast<const QLabel *>(w))
            return label->text();
        if (auto *button = qobject_cast<const QAbstractButton *>(w))
            return button->text();
        if (auto *group = qobject_cast<const QGroupBox *>(w))
            return group->title();
        if (auto *edit = qobject_cast<const QLineEdit *>(w))
            return edit->text();
        return QString();
    }

    QWidget *m_window;
    QWidget *m_root = nullptr;
    QImage m_picture;
    qreal m_scale = 1;
    QStringList m_faults;
    QSet<QString> m_seen;
};

struct Registered
{
    QString name;
    WindowFactory make = nullptr;
};

std::vector<Registered> &windowsRegistered()
{
    static std::vector<Registered> windows;
    return windows;
}

struct BoxesRegistered
{
    QString name;
    BoxesDriver drive = nullptr;
};

std::vector<BoxesRegistered> &boxesRegistered()
{
    static std::vector<BoxesRegistered> drivers;
    return drivers;
}

// Keeps a window that closes itself (a splash on its timer) for the check,
// which deletes it when done.
class KeepOpen : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return event->type() == QEvent::DeferredDelete || QObject::eventFilter(watched, event);
    }
};

std::map<QString, QString> &stillFailing()
{
    static std::map<QString, QString> windows;
    return windows;
}

} // namespace

QStringList readabilityFaults(QWidget *window)
{
    Checker checker(window);
    QStringList faults;
    // Every branch of a tree open, so that each node's text is seen.
    const auto trees = window->findChildren<QTreeView *>();
    for (QTreeView *tree : trees)
        if (tree->isVisibleTo(window))
            tree->expandAll();
    // A window that closes itself meanwhile (a splash on its timer) is not read after it went.
    const QPointer<QWidget> alive(window);
    QApplication::processEvents();
    if (!alive)
        return {QStringLiteral("the window closed itself while it was looked at")};
    if (window->width() > kScreenWidth || window->height() > kScreenHeight) {
        faults << QStringLiteral("%1: %2 x %3 px, larger than a %4 x %5 screen")
                      .arg(nameOf(window))
                      .arg(window->width())
                      .arg(window->height())
                      .arg(kScreenWidth)
                      .arg(kScreenHeight);
    } else if (window->isWindow()) {
        // Framed by a window manager, its title bar and borders take room too.
        const QMargins frame = frameOf(window);
        const int width = window->width() + frame.left() + frame.right();
        const int height = window->height() + frame.top() + frame.bottom();
        if (width > kScreenWidth || height > kScreenHeight)
            faults << QStringLiteral("%1: %2 x %3 px with its window frame, larger than a %4 x %5 "
                                     "screen")
                          .arg(nameOf(window))
                          .arg(width)
                          .arg(height)
                          .arg(kScreenWidth)
                          .arg(kScreenHeight);
    }
    if (window->isWindow())
        faults << placementFaults(window) << titleFaults(window);
    checker.check(window);
    // Every tab of every tab widget or tab bar of its own, each brought to the
    // front in turn, and the whole window read again: a page may be a frame
    // laid over the tabs (the staff record's) rather than inside them.
    const auto tabBars = window->findChildren<QTabBar *>();
    for (QTabBar *bar : tabBars) {
        if (!bar->isVisibleTo(window))
            continue;
        const int current = bar->currentIndex();
        for (int i = 0; i < bar->count(); ++i) {
            if (i == current || !bar->isTabEnabled(i) || !bar->isTabVisible(i))
                continue;
            bar->setCurrentIndex(i);
            QApplication::processEvents();
            if (!alive)
                return {QStringLiteral("the window closed itself while it was looked at")};
            checker.check(window);
        }
        bar->setCurrentIndex(current);
        QApplication::processEvents();
    }
    return faults + checker.faults();
}

QStringList pageFaults(const RecordingSurface &surface)
{
    using Op = RecordingSurface::Op;
    // A twip-wide touch of neighbouring rows is no overlap: a pixel is 15.
    constexpr double kSlack = 15.0;
    const auto area = [](const Op &op) {
        return QRectF(QPointF(qMin(op.x1, op.x2), qMin(op.y1, op.y2)),
                      QPointF(qMax(op.x1, op.x2), qMax(op.y1, op.y2)));
    };
    const auto crosses = [](const QRectF &a, const QRectF &b) {
        const QRectF common = a.intersected(b);
        return common.width() > kSlack && common.height() > kSlack;
    };
    const auto named = [](const Op &op) {
        return op.kind == Op::Text        ? QStringLiteral("\"%1\"").arg(op.text)
               : op.kind == Op::FilledBox ? QStringLiteral("a filled block")
               : op.kind == Op::Box       ? QStringLiteral("a box")
               : op.kind == Op::Line      ? QStringLiteral("a line")
                                          : QStringLiteral("a picture");
    };
    QStringList faults;
    const QRectF page(0, 0, surface.width(), surface.height());
    QList<Op> texts;
    QList<Op> blocks;
    int pageNumber = 0;
    const auto checkPage = [&] {
        for (int i = 0; i < texts.size(); ++i) {
            const QRectF a = area(texts[i]);
            for (int j = i + 1; j < texts.size(); ++j)
                // The same text again in its place (over a fill) is no overlap.
                if (crosses(a, area(texts[j]))
                    && !(texts[i].text == texts[j].text && a == area(texts[j])))
                    faults << QStringLiteral("page %1: %2 overlaps %3")
                                  .arg(pageNumber)
                                  .arg(named(texts[i]), named(texts[j]));
            for (const Op &block : std::as_const(blocks)) {
                const QRectF b = area(block);
                // A block behind a whole text is its ground.
                if (crosses(a, b) && !b.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(a))
                    faults << QStringLiteral("page %1: %2 is cut by %3")
                                  .arg(pageNumber)
                                  .arg(named(texts[i]), named(block));
            }
        }
        texts.clear();
        blocks.clear();
    };
    for (const Op &op : surface.ops()) {
        if (op.page != pageNumber) {
            checkPage();
            pageNumber = op.page;
        }
        if (op.kind == Op::Clear || op.kind == Op::NewPage || op.kind == Op::EndDoc
            || op.kind == Op::Arc)
            continue;
        if (op.kind == Op::Text && op.text.trimmed().isEmpty())
            continue;
        const QRectF r = area(op);
        if (r.left() < -kSlack || r.top() < -kSlack || r.right() > page.right() + kSlack
            || r.bottom() > page.bottom() + kSlack)
            faults << QStringLiteral("page %1: %2 runs off the page (%3, %4 to %5, %6 twips)")
                          .arg(pageNumber)
                          .arg(named(op))
                          .arg(r.left())
                          .arg(r.top())
                          .arg(r.right())
                          .arg(r.bottom());
        if (op.kind == Op::Text)
            texts << op;
        else if (op.kind == Op::FilledBox || (op.kind == Op::Box && op.filled))
            blocks << op;
    }
    checkPage();
    return faults;
}

QString saveWindowPicture(QWidget *window, const QString &name)
{
    QString folder = qEnvironmentVariable("QELM_WINDOW_PICTURES");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // On a real display the window is taken from the screen with the frame
    // its window manager gave it.
    // (A window still outside the screen, sliding in, is drawn as it is.)
    const bool onScreen =
        window->isWindow() && QGuiApplication::platformName() == QLatin1String("xcb")
        && window->screen() && window->screen()->geometry().contains(outerOf(window));
    if (onScreen) {
        QApplication::processEvents();
        const QRect frame = outerOf(window);
        const QPixmap shot =
            window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        if (!shot.isNull() && shot.save(path))
            return path;
    }
    window->grab().save(path);
    return path;
}

bool registerWindow(const char *name, WindowFactory make)
{
    windowsRegistered().push_back({QString::fromLatin1(name), make});
    return true;
}

bool registerBoxes(const char *name, BoxesDriver drive)
{
    boxesRegistered().push_back({QString::fromLatin1(name), drive});
    return true;
}

void WindowCheck::messageBoxes_data()
{
    QTest::addColumn<int>("driver");
    for (size_t i = 0; i < boxesRegistered().size(); ++i)
        QTest::newRow(qPrintable(boxesRegistered()[i].name)) << int(i);
    if (boxesRegistered().empty())
        QTest::newRow("none") << -1;
}

void WindowCheck::messageBoxes()
{
    QFETCH(int, driver);
    if (driver < 0)
        QSKIP("the folder's windows ask no questions of their own");
    const BoxesRegistered &entry = boxesRegistered()[size_t(driver)];
    auto owned = std::make_unique<MessageBoxCheck>(entry.name);
    MessageBoxCheck *check = owned.get();
    std::unique_ptr<MessageService> previous = setMessageService(std::move(owned));
    entry.drive(*check);
    const QStringList faults = check->faults();
    const int checked = check->boxesChecked();
    // The driver's windows may have wrapped the service; what they put back
    // is the check itself.
    setMessageService(std::move(previous));
    QVERIFY2(
        faults.isEmpty(),
        qPrintable(
            QStringLiteral("%1:\n    %2").arg(entry.name, faults.join(QStringLiteral("\n    ")))));
    QVERIFY2(checked > 0, qPrintable(entry.name + QStringLiteral(" showed no box")));
}

void showLaidOut(QWidget *window)
{
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    QApplication::processEvents();
}

bool registerStillFailing(const char *name, const char *what)
{
    stillFailing()[QString::fromLatin1(name)] = QString::fromUtf8(what);
    return true;
}

void WindowCheck::windows_data()
{
    QTest::addColumn<int>("window");
    for (size_t i = 0; i < windowsRegistered().size(); ++i)
        QTest::newRow(qPrintable(windowsRegistered()[i].name)) << int(i);
}

void WindowCheck::windows()
{
    QFETCH(int, window);
    const Registered &entry = windowsRegistered()[size_t(window)];
    QPointer<QWidget> w(entry.make());
    QVERIFY2(w, qPrintable(entry.name + QStringLiteral(" could not be made")));
    KeepOpen keepOpen;
    w->installEventFilter(&keepOpen);
    w->setAttribute(Qt::WA_DontShowOnScreen, false);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QApplication::processEvents();
    const QStringList faults = readabilityFaults(w);
    const QString folder = QCoreApplication::applicationName();
    const QString picture = saveWindowPicture(w, folder + QLatin1Char('_') + entry.name);
    // Typed into after its picture was taken.
    const QStringList boxFaults =
        w ? typingBoxFaults(w) : QStringList{QStringLiteral("the window closed itself")};
    if (w) {
        w->removeEventFilter(&keepOpen);
        delete w;
    }
    // Reported, one line each, until the check is made to fail on them.
    const bool boxesFail = typingBoxFaultsFail();
    if (!boxesFail)
        for (const QString &line : boxFaults)
            qWarning("typing box of %s: %s", qPrintable(entry.name), qPrintable(line));
    const auto known = stillFailing().find(entry.name);
    if (known != stillFailing().end())
        QEXPECT_FAIL("", qPrintable(known->second), Continue);
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 (picture %2):\n    %3")
                            .arg(entry.name, picture, faults.join(QStringLiteral("\n    ")))));
    if (!boxesFail)
        return;
    if (const std::optional<QString> allowed = typingBoxesStillFailing(entry.name))
        QEXPECT_FAIL("", qPrintable(*allowed), Continue);
    QVERIFY2(boxFaults.isEmpty(),
             qPrintable(QStringLiteral("%1 typing boxes:\n    %2")
                            .arg(entry.name, boxFaults.join(QStringLiteral("\n    ")))));
}

void WindowCheck::numberSaves_data()
{
    QTest::addColumn<int>("driver");
    QTest::addColumn<int>("backend");
    const QList<NumberSavesEntry> &drivers = numberSavesRegistered();
    for (qsizetype i = 0; i < drivers.size(); ++i) {
        QTest::newRow(qPrintable(drivers[i].name + QStringLiteral(" sqlite")))
            << int(i) << int(db::Backend::SQLite);
        QTest::newRow(qPrintable(drivers[i].name + QStringLiteral(" postgres")))
            << int(i) << int(db::Backend::PostgreSQL);
    }
    if (drivers.isEmpty())
        QTest::newRow("none") << -1 << 0;
}

void WindowCheck::numberSaves()
{
    QFETCH(int, driver);
    if (driver < 0)
        QSKIP("no window of the folder registers a save of its number boxes");
    QELM_FETCH_BACKEND();
    const NumberSavesEntry &entry = numberSavesRegistered()[driver];
    NumberSaves saves{db::Backend(backend)};
    entry.drive(saves);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(saves.boxes() > 0, qPrintable(entry.name + QStringLiteral(" checked no box")));
    QVERIFY2(saves.faults().isEmpty(),
             qPrintable(QStringLiteral("%1:\n    %2")
                            .arg(entry.name, saves.faults().join(QStringLiteral("\n    ")))));
}

} // namespace qelm::test
