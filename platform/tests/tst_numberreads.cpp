// No box's text is read as a number outside its gate: the sources of the
// programs (not their tests) are read for a box's text turned into a number
// by QString's or QLocale's readers or the runtime's CDbl/CInt/CLng/Val, a
// validator that drops what is typed, and a spin box's value(). A box added
// later that reads a number another way is found here, whatever window it
// is in; the window check (numberboxcheck.h) finds the boxes themselves.

#include "numberboxcheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include "testmain.h"

namespace {

// Lines the scan finds that read no box (by "path: code"), and why. Each must
// still be found, so an entry goes with its line.
const QMap<QString, QString> &notBoxes()
{
    // Keyed by relative path, a colon, a blank and the trimmed source line, the form
    // noBoxIsReadOutsideItsGate builds. The map is empty now, so every find counts as an offender.
    static const QMap<QString, QString> lines{};
    return lines;
}

// The code without its comments and with its strings and character
// literals blanked (their quotes kept), line breaks where they were.
QString codeOf(const QString &text)
{
    // The copy is changed character for character and never grows or shrinks, so an offset or line
    // number in the result holds in the original too; numberReadsIn relies on this.
    QString code = text;
    enum class In { Code, Line, Block, String, Char };
    In in = In::Code;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        const QChar next = i + 1 < code.size() ? code.at(i + 1) : QChar();
        switch (in) {
        case In::Code:
            if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
                in = In::Line;
                code[i] = QLatin1Char(' ');
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                in = In::Block;
                code[i] = QLatin1Char(' ');
            } else if (c == QLatin1Char('"')) {
                in = In::String;
            } else if (c == QLatin1Char('\'') && !(i > 0 && code.at(i - 1).isDigit())) {
                in = In::Char; // not a digit separator (1'000)
            }
            break;
        case In::Line:
            if (c == QLatin1Char('\n'))
                in = In::Code;
            else
                code[i] = QLatin1Char(' ');
            break;
        case In::Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                // Both characters go at once, for the slash would otherwise be read as code and
                // might open a new comment together with a slash or star right after it.
                code[i] = code[i + 1] = QLatin1Char(' ');
                ++i;
                in = In::Code;
            } else if (c != QLatin1Char('\n')) {
                code[i] = QLatin1Char(' ');
            }
            break;
        // An unclosed literal ends at the line break, so a stray quote spoils the rest of its own
        // line and no more.
        case In::String:
        case In::Char:
            // A backslash takes the next character with it, so the inner quote in "a\"b" does not
            // end the literal. A line break after it is left in place to keep the line count.
            if (c == QLatin1Char('\\')) {
                code[i] = QLatin1Char(' ');
                if (i + 1 < code.size() && next != QLatin1Char('\n'))
                    code[++i] = QLatin1Char(' ');
            } else if (c == (in == In::String ? QLatin1Char('"') : QLatin1Char('\''))
                       || c == QLatin1Char('\n')) {
                in = In::Code;
            } else {
                code[i] = QLatin1Char(' ');
            }
            break;
        }
    }
    return code;
}

struct NumberRead
{
    int line = 0;
    QString form; // which way of reading it is
    QString code; // the line as written
};

// A chain that ends in a box's text: ui.txtRate->text(), m_boxes[i]->Text().
const QString kBoxText =
    QStringLiteral(R"([\w.:>\-\[\]]*[Tt]ext\(\)(?:\s*\.\s*(?:trimmed|simplified)\(\))*)");
const QString kToNumber =
    QStringLiteral(R"(to(?:Int|UInt|Long|ULong|LongLong|ULongLong|Short|UShort|Double|Float))");

// Every place of the code (comments and strings blanked by codeOf) that
// reads a box's text as a number outside its gate. spinBoxes: the names the
// file and its pair (.h/.cpp) give spin boxes.
QList<NumberRead> numberReadsIn(const QString &text, const QSet<QString> &spinBoxes)
{
    // The order counts when two patterns hit one line, as add() keeps the first find and drops the
    // rest. Blanks in the patterns are matched by \s, which takes line breaks too, so a chain
    // split over two lines is found and reported at the line where the match begins.
    static const QList<std::pair<QString, QRegularExpression>> forms{
        {QStringLiteral("a box's text read by QString"),
         QRegularExpression(
             QStringLiteral(R"([Tt]ext\(\)(?:\s*\.\s*(?:trimmed|simplified)\(\))*\s*\.\s*)")
             + kToNumber + QStringLiteral(R"(\s*\()"))},
        {QStringLiteral("a box's text read by QLocale"),
         QRegularExpression(QStringLiteral(R"(\.\s*)") + kToNumber + QStringLiteral(R"(\s*\(\s*)")
                            + kBoxText)},
        {QStringLiteral("a box's text read by the runtime"),
         QRegularExpression(QStringLiteral(R"(\b(?:CDbl|CInt|CLng|CSng|CCur|CDec|Val)\s*\(\s*)")
                            + kBoxText)},
        {QStringLiteral("a box's text read by the C++ library"),
         QRegularExpression(
             QStringLiteral(
                 R"(\b(?:stoi|stol|stoll|stoul|stod|stof|atoi|atol|atof|strtol|strtod)\s*\(\s*)")
             + kBoxText)},
        {QStringLiteral("an input box's answer read as a number"),
         QRegularExpression(
             QStringLiteral(
                 R"(\b(?:CDbl|CInt|CLng|CSng|CCur|CDec|Val)\s*\(\s*(?:\w+::)?InputBox\s*\()"
                 R"(|\bInputBox\s*\([^;]*\)\s*\.\s*)")
             + kToNumber)},
        {QStringLiteral("a validator that drops what is typed"),
         QRegularExpression(QStringLiteral(R"(^(?!\s*#).*\bQ(?:Int|Double)Validator\b)"),
                            QRegularExpression::MultilineOption)},
    };
    // The patterns run on the blanked code, so commented or quoted reads are not found, while the
    // reported line comes from the untouched text.
    const QString code = codeOf(text);
    const QStringList lines = text.split(QLatin1Char('\n'));
    QList<NumberRead> found;
    QSet<int> seen;
    const auto add = [&](qsizetype at, const QString &form) {
        const int line = int(code.left(at).count(QLatin1Char('\n'))) + 1;
        if (seen.contains(line))
            return;
        seen.insert(line);
        found << NumberRead{line, form, lines.value(line - 1).trimmed()};
    };
    for (const auto &[form, pattern] : forms)
        for (const auto &m : pattern.globalMatch(code))
            add(m.capturedStart(), form);
    // A box's text kept in a variable and read from there.
    static const QRegularExpression kept(QStringLiteral(R"(\b(\w+)\s*=\s*(?:)") + kBoxText
                                         + QStringLiteral(R"(\s*;|(?:\w+::)?InputBox\s*\())"));
    // The names are gathered for the whole file without regard to scope, so a variable of the same
    // name in another function is looked for as well.
    QSet<QString> texts;
    for (const auto &m : kept.globalMatch(code))
        texts.insert(m.captured(1));
    for (const QString &name : std::as_const(texts)) {
        // For the name typed this finds typed.toInt(, locale.toInt(typed and Val(typed. In the
        // sample that sets typed = txtRate->text(); and then n = typed.toInt(); the first line
        // gives the name and the second is the read.
        const QRegularExpression read(
            QStringLiteral(
                R"(\b%1\s*\.\s*%2\s*\(|\.\s*%2\s*\(\s*%1\b|\b(?:CDbl|CInt|CLng|CSng|CCur|CDec|Val)\s*\(\s*%1\b)")
                .arg(QRegularExpression::escape(name), kToNumber));
        for (const auto &m : read.globalMatch(code))
            add(m.capturedStart(), QStringLiteral("a box's text kept in %1 and read").arg(name));
    }
    for (const QString &name : spinBoxes) {
        // The empty parentheses belong to the pattern, and the name must stand right before the
        // call: with days known, days->value() is found and m_combo->value() is not.
        const QRegularExpression value(QStringLiteral(R"(\b%1\s*(?:->|\.)\s*value\s*\(\s*\))")
                                           .arg(QRegularExpression::escape(name)));
        for (const auto &m : value.globalMatch(code))
            add(m.capturedStart(), QStringLiteral("a spin box's value()"));
    }
    // Finds come in pattern by pattern; sorting puts them in reading order, and no two share a
    // line, so there are no ties.
    std::sort(found.begin(), found.end(),
              [](const NumberRead &a, const NumberRead &b) { return a.line < b.line; });
    return found;
}

// The names a file gives spin boxes: QSpinBox *name, name = new QSpinBox.
QSet<QString> spinBoxesIn(const QString &text)
{
    // A declaration fills the first group and an assignment of a new box the second, so QSpinBox
    // *days gives days and m_days = new QDoubleSpinBox(this) gives m_days.
    static const QRegularExpression declared(QStringLiteral(
        R"(\bQ(?:Double)?SpinBox\s*\*\s*(\w+)|\b(\w+)\s*=\s*new\s+Q(?:Double)?SpinBox\b)"));
    QSet<QString> names;
    for (const auto &m : declared.globalMatch(codeOf(text)))
        names.insert(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
    return names;
}

// Tells by the path relative to the source root what the scan leaves out: anything whose path
// begins with build, bench/ or a dot, the test support, and what lies in a tests folder below
// another folder, as platform/tests/tst_x.cpp does.
bool notAProgramSource(const QString &relative)
{
    return relative.startsWith(QLatin1String("build"))
           || relative.contains(QLatin1String("/tests/"))
           || relative.startsWith(QLatin1String("bench/")) || relative.startsWith(QLatin1Char('.'))
           || relative.startsWith(QLatin1String("platform/testsupport/"));
}

} // namespace

// Proves the patterns on small samples first, since the scan of the real sources passes just as
// well when a pattern finds nothing.
class TstNumberReads : public QObject
{
    Q_OBJECT
private slots:
    void everyFormIsFound_data();
    void everyFormIsFound();
    void noBoxIsReadOutsideItsGate();
};

void TstNumberReads::everyFormIsFound_data()
{
    // Each sample serves both as the file that declares spin boxes and as the file that is read,
    // so a spin box row has to hold the declaration as well.
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("found");
    const auto row = [](const char *name, const char *code, bool found) {
        QTest::newRow(name) << QString::fromLatin1(code) << found;
    };
    row("QString toInt", "row.Rate = txtRate->text().toInt();", true);
    row("trimmed toDouble", "const double d = ui.txtHours->text().trimmed().toDouble(&ok);", true);
    row("toLong", "qint64 n = m_edit.text().toLong();", true);
    row("toUInt", "unsigned u = txt->text().toUInt();", true);
    row("toFloat", "float f = txt->Text().toFloat();", true);
    row("currentText", "const int year = cmbYears->currentText().toInt(&ok);", true);
    row("QLocale toDouble", "QLocale().toDouble(txtNumber->text().trimmed(), &ok);", true);
    row("locale toInt", "locale.toInt(m_boxes[i]->text());", true);
    row("Val", "const double page = vb::Val(m_txtPage->text());", true);
    row("CDbl", "rate = CDbl(txtRate->Text());", true);
    row("CLng", "n = vb::CLng(ui.txtCount->text().trimmed());", true);
    row("std::stoi", "n = std::stoi(txtCount->text().toStdString());", true);
    row("int validator", "txtRate->setValidator(new QIntValidator(0, 9999, txtRate));", true);
    row("double validator", "auto *v = new QDoubleValidator(this);", true);
    row("kept in a variable", "const QString typed = txtRate->text();\nn = typed.toInt();", true);
    row("kept and read by Val", "QString s = ui.txtX->text();\nx = vb::Val(s);", true);
    row("input box answer", "n = vb::Val(InputBox(QStringLiteral(\"Copies\")));", true);
    row("input box answer kept", "const QString answer = InputBox(prompt);\nn = answer.toInt();",
        true);
    row("input box answer by QString", "n = InputBox(prompt, title).toInt(&ok);", true);
    row("spin box value", "QSpinBox *UpDownDays = nullptr;\nd = UpDownDays->value();", true);
    row("spin box made", "m_days = new QDoubleSpinBox(this);\nd = m_days->value();", true);

    row("through the gate", "const QVariant rate = NumberBox::value(txtRate, \"frmX::Save\");",
        false);
    // Neither value(0) nor its toInt() has a text() before it, and the name query is no spin box.
    row("a stored value", "const int n = query.value(0).toInt();", false);
    row("text kept as text", "name = txtName->text().trimmed();", false);
    row("in a comment", "// never txtRate->text().toInt()\n/* nor Val(txt->text()) */", false);
    row("in a string", "log(\"txtRate->text().toInt()\");", false);
    // The name in an include sets up nothing: the pattern's lookahead passes over lines that begin
    // with #.
    row("an include", "#include <QIntValidator>", false);
    row("another object's value", "QSpinBox *days;\nx = m_combo->value();", false);
    row("a date box", "d = DTStart->date().addDays(1);", false);
}

void TstNumberReads::everyFormIsFound()
{
    QFETCH(QString, code);
    QFETCH(bool, found);
    const QList<NumberRead> reads = numberReadsIn(code, spinBoxesIn(code));
    QCOMPARE(!reads.isEmpty(), found);
}

void TstNumberReads::noBoxIsReadOutsideItsGate()
{
    const QDir source(QStringLiteral(QELM_SOURCE_DIR));
    // All texts are loaded before any is scanned, because a file's spin boxes may be declared in
    // the other half of its pair.
    QMap<QString, QString> texts; // relative path -> text
    QDirIterator it(source.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = source.relativeFilePath(path);
        if (notAProgramSource(relative))
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        texts.insert(relative, QString::fromUtf8(file.readAll()));
    }
    // A wrong source folder would yield no files, no offenders and so a pass; the floor on the
    // count prevents that.
    QVERIFY2(texts.size() > 200, "the sources were not found");

    QStringList offenders;
    QSet<QString> allowed;
    for (auto file = texts.cbegin(); file != texts.cend(); ++file) {
        // A class's spin boxes are named in its header and read in its source.
        const QString stem = file.key().left(file.key().lastIndexOf(QLatin1Char('.')));
        QSet<QString> spins = spinBoxesIn(file.value());
        // For platform/a.cpp this looks up platform/a.h and platform/a.cpp; a missing half gives
        // an empty text and with it no names.
        for (const char *suffix : {".h", ".cpp"})
            spins.unite(spinBoxesIn(texts.value(stem + QLatin1String(suffix))));
        for (const NumberRead &read : numberReadsIn(file.value(), spins)) {
            const QString key = file.key() + QStringLiteral(": ") + read.code;
            if (notBoxes().contains(key)) {
                allowed.insert(key);
                continue;
            }
            offenders << QStringLiteral("%1:%2: %3: %4")
                             .arg(file.key())
                             .arg(read.line)
                             .arg(read.form, read.code);
        }
    }
    // An entry whose line no longer turns up fails the test, so the list cannot keep exceptions
    // for code that has changed. With the empty map the loop does nothing.
    for (auto entry = notBoxes().cbegin(); entry != notBoxes().cend(); ++entry)
        QVERIFY2(allowed.contains(entry.key()),
                 qPrintable(entry.key() + QStringLiteral(" is gone")));
    // One line each: QTest cuts long messages short.
    for (const QString &line : std::as_const(offenders))
        qWarning("read outside its gate (bind the box with NumberBox::bind and read it with "
                 "NumberBox::read/value): %s",
                 qPrintable(line));
    // Unless typingBoxFaultsFail() returns true, the finds stay warnings and the test ends here
    // without failing; the checks above hold either way.
    if (!qelm::test::typingBoxFaultsFail())
        return;
    QVERIFY2(offenders.isEmpty(),
             qPrintable(QStringLiteral("%1 boxes are read as numbers outside their gates")
                            .arg(offenders.size())));
}

QELM_TEST_MAIN(TstNumberReads)
#include "tst_numberreads.moc"
