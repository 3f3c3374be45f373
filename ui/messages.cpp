// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/messages.h"
#include "ui/windowkinds.h"

#include "game/countrytable.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QStringList>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// Draws the box's icon anew at the scale of the screen it is on, once it
// has one and whenever it moves to a screen of another scale: the style's
// icons are drawn from SVG, crisp at any scale.
class SharpIcon : public QObject
{
public:
    explicit SharpIcon(QMessageBox *box) : QObject(box), m_box(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const bool scaleMayChange = event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
                                    || event->type() == QEvent::DevicePixelRatioChange
#endif
            ;
        if (scaleMayChange && m_box->icon() != QMessageBox::NoIcon)
            m_box->setIcon(m_box->icon());
        return false;
    }

private:
    QMessageBox *m_box;
};

// Room for the window manager's frame round a box.
constexpr int FrameAllowance = 40;

// What a line may not be cut inside: a word (or a country's name), a
// question, or a path, which takes a line of its own.
struct Piece {
    QString text;
    bool path = false;
    bool oneWord = true;
};

// The words of `paragraph`, a country's name of several words as one: a
// reader takes "Estados Unidos" as one name, not two words to part.
QStringList wordsOf(const QString &paragraph)
{
    QStringList words = paragraph.split(u' ', Qt::SkipEmptyParts);
    for (const CountryEntry &country : countryTable()) {
        const QStringList name = country.listText.split(u' ');
        const qsizetype last = name.size() - 1;
        for (qsizetype i = 0; last > 0 && i + last < words.size(); ++i) {
            bool same = true;
            for (qsizetype k = 0; k < last && same; ++k)
                same = words.at(i + k) == name.at(k);
            // The name's last word may carry what follows it: "Unidos." or "Unidos,".
            const QString &end = words.at(i + last);
            same = same && end.startsWith(name.at(last))
                   && std::none_of(end.cbegin() + name.at(last).size(), end.cend(), [](QChar c) { return c.isLetterOrNumber(); });
            if (same) {
                words[i] = words.mid(i, last + 1).join(u' ');
                words.remove(i + 1, last);
            }
        }
    }
    return words;
}

bool isPath(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && QStringView(u"«(\"'").contains(text.at(start)))
        ++start;
    const QStringView rest = QStringView(text).mid(start);
    return rest.startsWith(u'/') || rest.startsWith(u"~/");
}

QList<Piece> piecesOf(const QString &paragraph, const QFontMetrics &metrics, int width)
{
    const QStringList words = wordsOf(paragraph);
    QList<Piece> pieces;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // A question, or a quoted path (which may hold spaces), as one piece
        // when it ends in this paragraph.
        const QString &word = words.at(i);
        const bool question = word.contains(u'¿') && !word.mid(word.indexOf(u'¿')).contains(u'?');
        const bool quoted = word.contains(u'«') && !word.contains(u'»');
        qsizetype end = i;
        if (question || quoted) {
            while (end + 1 < words.size() && !words.at(end).contains(question ? u'?' : u'»'))
                ++end;
            if (!words.at(end).contains(question ? u'?' : u'»'))
                end = i;
        }
        const QString text = words.mid(i, end - i + 1).join(u' ');
        const bool path = isPath(text);
        if (end > i && !path && metrics.horizontalAdvance(text) > width)
            end = i; // a question too long for a line breaks inside after all
        if (end == i) {
            pieces.append({word, isPath(word), true});
        } else {
            pieces.append({text, path, false});
            i = end;
        }
    }
    return pieces;
}

// A line that ends where a reader pauses reads better broken there.
bool endsAClause(const QString &text)
{
    return text.endsWith(u'.') || text.endsWith(u'?') || text.endsWith(u'!') || text.endsWith(u':')
        || text.endsWith(u',') || text.endsWith(u';');
}

QString paragraphLines(const QString &paragraph, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(paragraph) <= width)
        return paragraph;
    const QList<Piece> pieces = piecesOf(paragraph, metrics, width);
    const qsizetype n = pieces.size();
    // Fewest words alone, then fewest lines, then the evenest lines, each
    // line's slack squared; a line that does not end a clause counts as a
    // quarter of a line slack.
    using Cost = std::tuple<int, int, double>;
    const Cost none{std::numeric_limits<int>::max(), 0, 0.0};
    QList<Cost> best(n + 1, none);
    QList<qsizetype> lineStart(n + 1, 0);
    best[0] = {0, 0, 0.0};
    const double w = width;
    for (qsizetype j = 1; j <= n; ++j) {
        for (qsizetype i = j - 1; i >= 0; --i) {
            if (i < j - 1 && (pieces.at(i).path || pieces.at(j - 1).path))
                break; // a path stands alone
            QStringList texts;
            for (qsizetype k = i; k < j; ++k)
                texts.append(pieces.at(k).text);
            const QString line = texts.join(u' ');
            const int advance = metrics.horizontalAdvance(line);
            if (advance > width && j - i > 1)
                break;
            if (best.at(i) == none)
                continue;
            const bool wordAlone = j - i == 1 && n > 1 && pieces.at(i).oneWord && !pieces.at(i).path;
            const double slack = std::max(0.0, w - advance);
            const double pause = j < n && !endsAClause(line) ? w * w / 4 : 0.0;
            const auto &[alone, lines, ragged] = best.at(i);
            const Cost cost{alone + int(wordAlone), lines + 1, ragged + slack * slack + pause};
            if (cost < best.at(j)) {
                best[j] = cost;
                lineStart[j] = i;
            }
        }
    }
    QStringList lines;
    for (qsizetype j = n; j > 0; j = lineStart.at(j)) {
        QStringList texts;
        for (qsizetype k = lineStart.at(j); k < j; ++k)
            texts.append(pieces.at(k).text);
        lines.prepend(texts.join(u' '));
    }
    return lines.join(u'\n');
}

// Shows the box's text through a label of its own, in lines broken for
// reading, in place of the box's label, which would break them wherever
// its width ends. Laid out anew each time the box is shown, on its screen;
// the box puts its own label back whenever it builds its layout anew (a new
// icon), and this label takes its place again.
class ReadableLines : public QObject
{
public:
    explicit ReadableLines(QMessageBox *box) : QObject(box), m_box(box), m_lines(new QLabel(box))
    {
        m_lines->setObjectName(QStringLiteral("lblMessageLines"));
        m_lines->setTextFormat(Qt::PlainText);
        m_lines->hide();
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || (event->type() == QEvent::LayoutRequest && m_box->isVisible() && !inLayout()))
            layOut();
        return false;
    }

private:
    QLabel *boxLabel() const { return m_box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")); }
    bool inLayout() const { return m_box->layout() && m_box->layout()->indexOf(m_lines) >= 0; }

    void layOut()
    {
        QLabel *label = boxLabel();
        const QString text = m_box->text();
        if (!label || !m_box->layout() || m_box->textFormat() == Qt::RichText
            || (m_box->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        if (!inLayout()) {
            m_lines->setAlignment(label->alignment());
            m_lines->setTextInteractionFlags(label->textInteractionFlags());
            m_lines->setContentsMargins(label->contentsMargins());
            m_lines->setIndent(label->indent());
            m_lines->setMargin(label->margin());
            delete m_box->layout()->replaceWidget(label, m_lines);
            label->hide();
            m_lines->show();
        }
        // The box wraps lines on its own once it would grow wider than
        // half its screen or 500 pixels: the lines keep it narrower.
        const QScreen *screen = m_box->screen();
        const int widest = std::min(screen ? screen->availableGeometry().width() / 2 : 500, 500);
        m_lines->setText(text);
        m_box->layout()->invalidate();
        m_box->layout()->activate();
        const int besideText = m_box->layout()->totalMinimumSize().width() - m_lines->minimumSizeHint().width();
        const QMargins margins = m_lines->contentsMargins();
        const int textWidth = widest - besideText - margins.left() - margins.right() - 2 * m_lines->margin()
                              - std::max(0, m_lines->indent());
        // A path may make the box wider, but no wider than QMessageBox lets
        // itself grow on its screen: there it would cut the line off.
        const int screenWidth = screen ? screen->availableGeometry().width() : 4 * widest;
        const int boxLimit = screenWidth <= 1024 ? screenWidth - FrameAllowance : std::min(screenWidth - 480, 1000);
        const int widestLine = boxLimit - (widest - textWidth);
        m_lines->setText(readableLines(text, m_lines->fontMetrics(), textWidth, widestLine));
    }

    QMessageBox *m_box;
    QLabel *m_lines;
};

} // namespace

// A line wider than `widest` (a long path) broken before a "/" where it must,
// or inside a name that alone is wider still.
QString narrowed(const QString &line, const QFontMetrics &metrics, int widest)
{
    if (metrics.horizontalAdvance(line) <= widest)
        return line;
    QStringList lines{QString()};
    for (qsizetype i = 0; i < line.size(); ++i) {
        // The piece up to the next "/", or to the end.
        qsizetype end = line.indexOf(u'/', i + 1);
        if (end < 0)
            end = line.size();
        const QString piece = line.mid(i, end - i);
        if (!lines.last().isEmpty() && metrics.horizontalAdvance(lines.last() + piece) > widest)
            lines.append(QString());
        for (const QChar c : piece) {
            if (!lines.last().isEmpty() && metrics.horizontalAdvance(lines.last() + c) > widest)
                lines.append(QString());
            lines.last() += c;
        }
        i = end - 1;
    }
    return lines.join(u'\n');
}

QString readableLines(const QString &text, const QFontMetrics &metrics, int width, int widest)
{
    QStringList paragraphs = text.split(u'\n');
    for (QString &paragraph : paragraphs) {
        QStringList lines = paragraphLines(paragraph, metrics, width).split(u'\n');
        for (QString &line : lines)
            line = narrowed(line, metrics, widest);
        paragraph = lines.join(u'\n');
    }
    return paragraphs.join(u'\n');
}

void breakLinesForReading(QMessageBox *box)
{
    new ReadableLines(box);
}

QMessageBox *makeMessage(QWidget *owner, QMessageBox::Icon icon, const QString &text,
                         QMessageBox::StandardButtons buttons)
{
    auto *box = new QMessageBox(icon, appTitle(), text, buttons, owner);
    box->setObjectName(QStringLiteral("OndamarMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlags(WindowKind::Box);
    // Its own lines after its icon: a new icon builds the box's layout anew.
    breakLinesForReading(box);
    new SharpIcon(box);
    return box;
}

QMessageBox *openMessage(QWidget *owner, QMessageBox::Icon icon, const QString &text,
                         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                         std::function<void(QMessageBox::StandardButton)> answered)
{
    QMessageBox *box = makeMessage(owner, icon, text, buttons);
    // Like the boxes that ran their own loop: every window waits for the answer.
    box->setWindowModality(Qt::ApplicationModal);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    if (answered) {
        QObject::connect(box, &QDialog::finished, owner ? static_cast<QObject *>(owner) : box,
                         [answered](int result) { answered(static_cast<QMessageBox::StandardButton>(result)); });
    }
    box->show();
    return box;
}
