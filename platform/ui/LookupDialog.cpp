/*
 * A modal pick list with a search line above a DataGrid of chosen model columns, and OK and Cancel
 * buttons. Text typed in the search line moves the current row to the first row whose
 * search-column text starts with it. The arrow and page keys pressed in the search line move in
 * the grid through eventFilter, so the focus never leaves the line. choose() runs the dialog and
 * returns the picked source row or -1. The dialog's size is saved under a key made from the column
 * titles when it closes and is restored when the same columns open again.
 */
#include "platform/ui/LookupDialog.h"

#include "platform/ui/DataGrid.h"

#include "platform/settings/Settings.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The list is often opened by a key typed elsewhere and seeded with it; the
// keys typed after it must add to that text, not replace it.
class SearchLine : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        // QLineEdit can select its text when focus arrives. Moving the cursor to the end means a
        // seeded "a" followed by a typed "b" gives "ab" and not "b".
        if (hasSelectedText()) {
            deselect();
            end(false);
        }
    }
};

}  // namespace

LookupDialog::LookupDialog(QAbstractItemModel *model, const QList<Column> &columns, QWidget *parent)
    : QDialog(parent), m_model(model), m_columns(columns)
{
    setObjectName(QStringLiteral("LookupDialog"));
    setWindowTitle(caption());
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);

    m_label = new QLabel(this);
    m_label->hide();
    m_search = new SearchLine(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_columnBox = new QComboBox(this);
    m_columnBox->hide();
    // Each item carries its model column, which the activated handler reads back as the search
    // column.
    for (const Column &c : columns)
        m_columnBox->addItem(c.title, c.column);

    m_grid = new DataGrid(this);
    m_grid->setSourceModel(model);
    QList<DataGrid::Column> shown;
    for (const Column &c : columns)
        shown << DataGrid::Column{c.column, c.title, c.width};
    m_grid->setColumns(shown);
    if (!columns.isEmpty())
        m_searchColumn = columns.first().column;

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    // Being the default button, Enter accepts the dialog.
    m_ok->setDefault(true);

    auto *top = new QHBoxLayout;
    top->addWidget(m_label);
    top->addWidget(m_search, 1);
    top->addWidget(m_columnBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // The saved size, when there is one, replaces the fitted size but is bounded to the screen.
    fitToContents();
    QStringList titles;
    for (const Column &c : columns)
        titles << QString(c.title).replace(u'/', u'_').replace(u'\\', u'_');
    m_settingsKey = QStringLiteral("LookupDialog/") + titles.join(u'+');
    if (const QSize saved = Settings().value(m_settingsKey).toSize(); saved.isValid())
        resize(saved.boundedTo(availableArea().size()));
    // Holds the size wanted before placeAt narrows the dialog for its position.
    m_wanted = size();
    placeAt(550, 150);

    connect(m_search, &QLineEdit::textEdited, this, &LookupDialog::search);
    // Picking another column searches the current text again in that column.
    connect(m_columnBox, &QComboBox::activated, this, [this] {
        m_searchColumn = m_columnBox->currentData().toInt();
        search(m_search->text());
    });
    connect(m_grid, &DataGrid::rowActivated, this, &QDialog::accept);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_search->installEventFilter(this);
    m_search->setFocus();
    // Starts on the first row when the model has any rows.
    if (model && model->rowCount() > 0)
        m_grid->setCurrentSourceRow(0);
}

LookupDialog::~LookupDialog() = default;

void LookupDialog::fitToContents()
{
    // Wide enough to read the names, but never wider than the screen.
    const QRect screen = availableArea();
    QHeaderView *header = m_grid->horizontalHeader();
    int width = 0;
    for (const Column &c : std::as_const(m_columns)) {
        if (c.column < 0 || c.column >= header->count())
            continue;
        const int given = header->sectionSize(c.column);
        m_grid->resizeColumnToContents(c.column);
        // A column is never narrowed below its given width; it is its contents plus 8, at most two
        // thirds of the screen. A given width of 80 with contents 120 gives 128, and on a
        // 1920-wide screen the cap is 1280. Columns outside the header's range are skipped.
        const int wanted = qMin(qMax(given, header->sectionSize(c.column) + 8), screen.width() * 2 / 3);
        header->resizeSection(c.column, wanted);
        width += wanted;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    layout()->getContentsMargins(&left, &top, &right, &bottom);
    // Adds the grid's vertical header, frames, scroll bar and layout margins so that the columns
    // fit without a horizontal scroll bar. The width is then kept between 320 and the screen
    // width, and the height is fixed at 360.
    width += m_grid->verticalHeader()->width() + 2 * m_grid->frameWidth()
        + m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + left + right + 4;
    resize(qBound(320, width, screen.width()), 360);
}

QRect LookupDialog::availableArea() const
{
    const QScreen *s = screen() ? screen() : QApplication::primaryScreen();
    // Falls back to 1024×768 when there is no screen at all.
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void LookupDialog::placeAt(int x, int y)
{
    // At the system's place; narrower where the screen ends before the dialog would.
    const QRect screen = availableArea();
    const int room = screen.right() + 1 - x;
    // With a screen right edge of 1919 and x at 550, the room is 1370, so a wanted width of 1500
    // becomes 1370. With only 200 of room and 500 wanted, the width is 320, the floor, unless less
    // than 320 is wanted. The height stays as wanted.
    resize(qMax(qMin(320, m_wanted.width()), qMin(m_wanted.width(), room)), m_wanted.height());
    move(x, y);
}

void LookupDialog::done(int result)
{
    Settings settings;
    // Saved on every close, whether accepted or not, and written out at once.
    settings.setValue(m_settingsKey, size());
    settings.sync();
    QDialog::done(result);
}

QString LookupDialog::caption() { return QStringLiteral("查询"); }

void LookupDialog::setSearchLabel(const QString &label)
{
    m_label->setText(label);
    m_label->setVisible(!label.isEmpty());
}

void LookupDialog::setSearchColumn(int column)
{
    m_searchColumn = column;
    // The column picker follows only when the column is one of its items; the search column is set
    // either way.
    const int i = m_columnBox->findData(column);
    if (i >= 0)
        m_columnBox->setCurrentIndex(i);
}

void LookupDialog::setSearchAnyColumn(bool on) { m_columnBox->setVisible(on); }

int LookupDialog::findRow(const QAbstractItemModel *model, int column, const QString &text)
{
    if (!model)
        return -1;
    // Finds the first row whose display text starts with the given text, ignoring case, or returns
    // -1. Empty text matches row 0, which is why search() skips it.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, column).data(Qt::DisplayRole).toString().startsWith(text, Qt::CaseInsensitive))
            return r;
    return -1;
}

void LookupDialog::search(const QString &text)
{
    if (text.isEmpty())
        return;
    const int row = findRow(m_model, m_searchColumn, text);
    if (row >= 0)
        m_grid->setCurrentSourceRow(row);
}

// Finds the first row whose edit text equals the value's text exactly. An invalid or null value
// leaves the current row where it is.
bool LookupDialog::positionOn(int column, const QVariant &value)
{
    if (!m_model || !value.isValid() || value.isNull())
        return false;
    const QString text = value.toString();
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->index(r, column).data(Qt::EditRole).toString() == text) {
            m_grid->setCurrentSourceRow(r);
            return true;
        }
    return false;
}

void LookupDialog::setCurrentRow(int row) { m_grid->setCurrentSourceRow(row); }

int LookupDialog::currentRow() const { return m_grid->currentSourceRow(); }

int LookupDialog::choose()
{
    // Back to where the list was asked for afterwards, also without a window manager.
    QPointer<QWidget> focus = QApplication::focusWidget();
    // Focus is returned to the widget that had it before the list opened, if that widget still
    // exists. The row counts only when the dialog was accepted.
    const bool accepted = exec() == QDialog::Accepted;
    if (focus) {
        focus->window()->activateWindow();
        focus->setFocus();
    }
    return accepted ? currentRow() : -1;
}

bool LookupDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // The cursor keys move in the list while the search line keeps the focus.
            const int row = currentRow();
            // Up and Down step by one row, and PageUp and PageDown step by 10, clamped to the
            // list: from row 5, PageUp goes to row 0.
            const int step = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1
                           : key->key() == Qt::Key_PageUp ? -10 : 10;
            const int last = m_model ? m_model->rowCount() - 1 : -1;
            if (last >= 0)
                m_grid->setCurrentSourceRow(qBound(0, row + step, last));
            // The key is consumed even with an empty model, so the search line's cursor never
            // moves on these keys. Other keys reach the line as usual.
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
