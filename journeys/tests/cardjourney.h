#pragma once

// The road the Cardola journeys share: Cardola's window on the site, a new
// page layout of labels saved, a card designed on it and applied to the
// staff ticked in the selector, placed from the sheet's first place and
// printed to PDF; then the printed page looked at card by card, its words
// by pdftotext, its pictures by their pixels and its barcodes by zbarimg.

#include "journey.h"
#include "sitefixture.h"
#include "testsupport.h"

#include "cardapp/frmmain.h"
#include "cards/extender.h"
#include "designer/frmitemproperties.h"
#include "designer/modalrunner.h"
#include "designer/sizer.h"

#include "platform/core/componentregistry.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/twips.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <functional>
#include <memory>
#include <optional>

namespace qelm::journeys {

// A sheet of labels on A4 paper, in millimetres.
struct LabelSheet
{
    double left = 0, top = 0, width = 0, height = 0, across = 0, down = 0;
    int columns = 1, rows = 1;

    // A label's place on the paper, from 0 left to right and top to bottom.
    QRectF place(qsizetype index) const
    {
        return QRectF(left + double(index % columns) * (width + across),
                      top + double(index / columns) * (height + down), width, height);
    }
    // An item's box (twips of the card) on the paper of a label place.
    QRectF itemOnPaper(qsizetype index, const QRectF &twips) const
    {
        const QRectF label = place(index);
        return QRectF(label.left() + twipsToMillimetres(twips.left()),
                      label.top() + twipsToMillimetres(twips.top()),
                      twipsToMillimetres(twips.width()), twipsToMillimetres(twips.height()));
    }
};

// Fails the test when pdftoppm, pdftotext or zbarimg is missing.
inline void requirePrintTools()
{
    for (const char *tool : {"pdftoppm", "pdftotext", "zbarimg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL(qPrintable(
                QStringLiteral("%1 is missing; scripts/setup.sh installs it").arg(tool)));
}

// Places an item the designer has just added, as its move and resize frame
// does when the user drags it: the item widget's Left, Top, Width and Height.
inline void placeItem(cardola::frmItemProperties &designer, const QRectF &twips)
{
    QWidget *item = designer.sizer() ? designer.sizer()->BoundControl() : nullptr;
    QVERIFY2(item, "the designer framed no new item");
    cardola::Extender::setBounds(item, twips.left(), twips.top(), twips.width(), twips.height());
}

// Cardola driven through one card job on the site: what the user does in each
// window it opens. Prints go to the "printed" folder of dir.
class CardolaRun
{
public:
    CardolaRun(Journey &journey, SiteFixture &site, const LabelSheet &sheet,
               const QTemporaryDir &dir)
        : printed(dir.filePath(QStringLiteral("printed"))), m_journey(journey), m_site(site),
          m_sheet(sheet), m_layout(dir.filePath(QStringLiteral("cards.pgv"))),
          m_printToPdf("QELM_PRINT_PDF", QFile::encodeName(printed))
    {
        QDir().mkpath(printed);
        m_handler.emplace([this](QDialog &window) { return answer(window); });
    }

    // The company chosen when Cardola asks (an index of the site's); the
    // card's items, added and placed in the designer.
    int company = 0;
    std::function<void(cardola::frmItemProperties &)> design;
    // How many staff are ticked, the selector's first ones; what runs once
    // they are, before the selector closes.
    qsizetype staffCount = 10;
    std::function<void()> ticked;

    // The staff the selector listed, and those ticked, in its order.
    QStringList listed;
    QList<SiteFixture::Member> chosen;
    ScopedMessageScript script;
    const QString printed;

    // Cardola starts on the site; File > New Layout with the sheet, File >
    // Save Layout, and Format > Card/Label Layout: the card designed,
    // applied to the staff, and the positions from the first chosen.
    void prepareCards()
    {
        m_journey.step(QStringLiteral("Cardola starts on the site"));
        m_cardola = std::make_unique<cardapp::frmMain>();
        m_journey.keep(m_cardola.get());
        m_cardola->show();
        m_cardola->Form_Load();
        m_tree = treeWith(m_cardola.get(), QStringLiteral("File"));
        QVERIFY(m_tree);

        m_journey.step(QStringLiteral("File > New Layout"));
        QVERIFY(clickPath(m_tree, {QStringLiteral("File"), QStringLiteral("New Layout")}));
        QTRY_VERIFY(m_windows.contains(QStringLiteral("qelm::cardola::frmSheetProperties")));

        m_journey.step(QStringLiteral("File > Save Layout"));
        script->addAnswers({m_layout});
        QVERIFY(clickPath(m_tree, {QStringLiteral("File"), QStringLiteral("Save Layout")}));
        QTRY_VERIFY2(QFile::exists(m_layout),
                     qPrintable(script->texts().join(QStringLiteral(" | "))));

        m_journey.step(QStringLiteral("Format > Card/Label Layout"));
        script->clear();
        QVERIFY(clickPath(m_tree, {QStringLiteral("Format"), QStringLiteral("Card/Label Layout")}));
        QTRY_VERIFY2_WITH_TIMEOUT(m_positioned,
                                  qPrintable(script->texts().join(QStringLiteral(" | "))), 30000);
        // The selector lists the chosen company's staff, by name.
        QStringList staff;
        for (const SiteFixture::Member &m : m_site.staff())
            if (m.company == company)
                staff.append(m.name);
        staff.sort();
        QStringList shown = listed;
        shown.sort();
        QCOMPARE(shown, staff);
        QCOMPARE(chosen.size(), staffCount);
    }

    // File > Print: the new PDF; empty when none came, with what was shown.
    QString print()
    {
        m_journey.step(QStringLiteral("File > Print"));
        script->clear();
        const QStringList before = pdfFiles(printed);
        if (!clickPath(m_tree, {QStringLiteral("File"), QStringLiteral("Print")}))
            return {};
        QStringList made;
        (void)QTest::qWaitFor(
            [&] {
                made = pdfFiles(printed);
                for (const QString &old : before)
                    made.removeAll(old);
                return !made.isEmpty();
            },
            60000);
        return made.size() == 1 ? made.first() : QString();
    }

    // What the print said, one line a message.
    QStringList shown() const
    {
        QStringList lines;
        for (const auto &message : script->shown())
            lines.append(message.kind + QStringLiteral(": ") + message.title
                         + QStringLiteral(" ") + message.text);
        return lines;
    }

private:
    int answer(QDialog &window)
    {
        const QString kind = QString::fromLatin1(window.metaObject()->className());
        m_windows.append(kind);
        window.show();
        m_journey.keep(&window);
        QTest::qVerify(QTest::qWaitForWindowExposed(&window), "qWaitForWindowExposed(&window)",
                       qPrintable(kind), __FILE__, __LINE__);
        if (kind.endsWith(QLatin1String("frmCompanySelector"))) {
            // The selector lists the companies by name.
            for (QComboBox *box : window.findChildren<QComboBox *>())
                box->setCurrentIndex(box->findText(m_site.companies().at(company).name));
            if (QAbstractButton *open = anyButton(window, QStringLiteral("Open Selected Company")))
                open->click();
        } else if (kind.endsWith(QLatin1String("frmSheetProperties"))) {
            m_journey.step(QStringLiteral("Page Properties: A4, the label sheet, Save"));
            fillSheet(window);
            if (QAbstractButton *save = anyButton(window, QStringLiteral("Save")))
                save->click();
        } else if (kind.endsWith(QLatin1String("frmItemProperties"))) {
            m_journey.step(QStringLiteral("Design the card"));
            if (design)
                design(static_cast<cardola::frmItemProperties &>(window));
            m_journey.step(QStringLiteral("Apply"));
            if (QAbstractButton *apply = anyButton(window, QStringLiteral("Apply")))
                apply->click();
        } else if (kind.endsWith(QLatin1String("frmSelector"))) {
            m_journey.step(QStringLiteral("Staff Selector: the staff to print"));
            if (auto *tree = window.findChild<QTreeWidget *>())
                for (int i = 0; i < tree->topLevelItemCount(); ++i)
                    listed.append(tree->topLevelItem(i)->text(0));
            tickStaff(window, m_site.staff(), chosen, staffCount);
            if (ticked)
                ticked();
            if (QAbstractButton *ok = anyButton(window, QStringLiteral("OK")))
                ok->click();
        } else if (kind.endsWith(QLatin1String("frmSheetPrintProperties"))) {
            m_journey.step(QStringLiteral("Positions: the first ones, then Print"));
            clickLabelPlaces(window, chosen.size());
            if (QAbstractButton *print = anyButton(window, QStringLiteral("Print")))
                print->click();
            m_positioned = true;
        }
        return finishModal(window);
    }

    // The page layout window given the sheet, every length in millimetres.
    void fillSheet(QDialog &window) const
    {
        const LabelSheet &s = m_sheet;
        // As a person types them: the boxes keep tenths of a millimetre.
        const auto mm = [](double value) { return QString::number(value, 'f', 1); };
        const QList<std::pair<const char *, QString>> fields{
            {"txtPWidth", mm(210)},
            {"txtPHeight", mm(297)},
            {"txtItemWidth", mm(s.width)},
            {"txtItemHeight", mm(s.height)},
            {"txtLeft", mm(s.left)},
            {"txtRight", mm(210 - s.left - s.columns * s.width - (s.columns - 1) * s.across)},
            {"txtTop", mm(s.top)},
            {"txtBottom", mm(297 - s.top - s.rows * s.height - (s.rows - 1) * s.down)},
            {"txtLeftRight", mm(s.across)},
            {"txtAboveBelow", mm(s.down)},
            {"txtObjectsWide", QString::number(s.columns)},
            {"txtObjectsHigh", QString::number(s.rows)}};
        for (const auto &[name, value] : fields) {
            if (auto *box = window.findChild<QLineEdit *>(QLatin1String(name))) {
                box->selectAll();
                QTest::keyClicks(box, value);
            }
        }
    }

    Journey &m_journey;
    SiteFixture &m_site;
    LabelSheet m_sheet;
    QString m_layout;
    // Print jobs go to the printed folder while the run lives.
    test::ScopedEnvironment m_printToPdf;
    QStringList m_windows;
    bool m_positioned = false;
    std::unique_ptr<cardapp::frmMain> m_cardola;
    QTreeWidget *m_tree = nullptr;
    std::optional<cardola::ScopedModalHandler> m_handler;
};

// The first page of a printed PDF, as pixels at a resolution, and what the
// tools read in its parts. Rectangles are millimetres of the paper.
class PrintedPage
{
public:
    PrintedPage(const QString &pdf, int dpi, const QString &folder)
        : m_pdf(pdf), m_dpi(dpi), m_folder(folder)
    {
        const QString stem = QStringLiteral("%1/page-%2dpi").arg(folder).arg(dpi);
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                      QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                      pdf, stem});
        if (render.waitForFinished(120000) && render.exitCode() == 0) {
            // An A4 page at 600 dpi is 139 megabytes of pixels, more than a
            // picture may take by default.
            const int limit = QImageReader::allocationLimit();
            QImageReader::setAllocationLimit(512);
            m_image = QImage(stem + QStringLiteral(".png"));
            QImageReader::setAllocationLimit(limit);
        }
    }

    bool isNull() const { return m_image.isNull(); }
    const QImage &image() const { return m_image; }

    QRect pixels(const QRectF &mm) const
    {
        const double scale = m_dpi / 25.4;
        return QRect(QPoint(qRound(mm.left() * scale), qRound(mm.top() * scale)),
                     QPoint(qRound(mm.right() * scale) - 1, qRound(mm.bottom() * scale) - 1));
    }

    // What zbarimg reads in each rectangle, in one run; "" where it reads
    // nothing, several codes joined by "|".
    QStringList barcodes(const QList<QRectF> &mm) const
    {
        QStringList files;
        for (qsizetype i = 0; i < mm.size(); ++i) {
            const QString file = QStringLiteral("%1/piece-%2dpi-%3.png").arg(m_folder).arg(m_dpi).arg(i);
            m_image.copy(pixels(mm.at(i))).save(file);
            files.append(file);
        }
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--xml"),
                                                          QStringLiteral("--quiet")}
                                                  + files);
        zbar.waitForFinished(120000);
        QHash<QString, QStringList> read;
        QXmlStreamReader xml(zbar.readAllStandardOutput());
        QString source;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("source"))
                source = xml.attributes().value(QLatin1String("href")).toString();
            else if (xml.name() == QLatin1String("data"))
                read[source].append(xml.readElementText());
        }
        QStringList codes;
        for (const QString &file : std::as_const(files))
            codes.append(read.value(file).join(QLatin1Char('|')));
        return codes;
    }

    // The words pdftotext finds in the rectangle, one space between each.
    QString text(const QRectF &mm) const
    {
        const auto pt = [](double value) { return QString::number(qRound(value * 72 / 25.4)); };
        QProcess words;
        words.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                     QStringLiteral("1"), QStringLiteral("-x"), pt(mm.left()), QStringLiteral("-y"),
                     pt(mm.top()), QStringLiteral("-W"), pt(mm.width()), QStringLiteral("-H"),
                     pt(mm.height()), m_pdf, QStringLiteral("-")});
        words.waitForFinished(60000);
        return QString::fromUtf8(words.readAllStandardOutput()).simplified();
    }

    // The share of the rectangle's pixels that are dark ink.
    double ink(const QRectF &mm) const
    {
        const QRect r = pixels(mm) & m_image.rect();
        qsizetype dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                dark += qGray(m_image.pixel(x, y)) < 128 ? 1 : 0;
        return r.isEmpty() ? 0.0 : double(dark) / (double(r.width()) * r.height());
    }

    // The mean colour of the rectangle.
    QColor colour(const QRectF &mm) const
    {
        const QRect r = pixels(mm) & m_image.rect();
        double red = 0, green = 0, blue = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = m_image.pixel(x, y);
                red += qRed(p);
                green += qGreen(p);
                blue += qBlue(p);
            }
        const double n = std::max<qsizetype>(1, qsizetype(r.width()) * r.height());
        return QColor(qRound(red / n), qRound(green / n), qRound(blue / n));
    }

private:
    QString m_pdf;
    int m_dpi;
    QString m_folder;
    QImage m_image;
};

} // namespace qelm::journeys
