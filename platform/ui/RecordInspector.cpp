/*
 * Shows one model row (m_row) as a two-column form, with a raised caption label beside a cell for
 * each item. The cell holds a line edit, a lookup button, a drop-down list and a check box, and
 * updateRow shows only those fitting the item's editor kind and editability. Values come in
 * through load, which sets m_loading so that signals the widgets fire are not written back. Values
 * go out through write, which calls setData, reloads the row and emits itemCommitted on success.
 * Typed text only marks a row dirty and is written on editingFinished, Enter, commit or before a
 * lookup, whereas check boxes and lists write as soon as the user changes them.
 */
#include "platform/ui/RecordInspector.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

// A list that asks for its choices each time it opens.
class ChoiceBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Run just before the popup opens, so the choices can be refilled from a provider each time.
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

// Strips zeros after a decimal point and then a bare point: "12.500" gives "12.5", "3.000" gives
// "3", and "1200" stays as it is because it has no point.
QString trimDecimals(QString text)
{
    if (!text.contains(u'.'))
        return text;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

}  // namespace

// One per item, owned by m_rows. Its widgets are children of m_body and are deleted in rebuild;
// dirty means typed text not yet written.
struct RecordInspector::Row {
    Item item;
    QLabel *label = nullptr;
    QWidget *cell = nullptr;
    QLineEdit *line = nullptr;
    QToolButton *button = nullptr;
    ChoiceBox *combo = nullptr;
    QCheckBox *check = nullptr;
    ChoiceProvider provider;
    LookupHandler lookup;
    bool dirty = false;
};

// The body fills the scroll area's width, and column 1 stretches so editors get the space left
// after the captions.
RecordInspector::RecordInspector(QWidget *parent) : QScrollArea(parent), m_body(new QWidget), m_grid(new QGridLayout(m_body))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(0);
    m_grid->setColumnStretch(1, 1);
    setWidget(m_body);
    setWidgetResizable(true);
    setFrameShape(QFrame::StyledPanel);
}

RecordInspector::~RecordInspector() { qDeleteAll(m_rows); }

void RecordInspector::setModel(QAbstractItemModel *model)
{
    // Every connection from the old model to this is dropped, so its changes no longer reload the
    // form.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // Only changes whose row range covers m_row reload, whatever columns changed, and rows
        // with unwritten typing are skipped so it is not overwritten.
        connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &br) {
            if (m_row >= tl.row() && m_row <= br.row())
                for (Row *r : std::as_const(m_rows))
                    if (!r->dirty)
                        load(*r);
        });
        connect(m_model, &QAbstractItemModel::modelReset, this, &RecordInspector::reload);
    }
    reload();
}

void RecordInspector::setItems(const QList<Item> &items)
{
    // Only the Row records are deleted here; their widgets are still in the grid and are deleted
    // by rebuild.
    qDeleteAll(m_rows);
    m_rows.clear();
    for (const Item &item : items) {
        auto *r = new Row;
        r->item = item;
        m_rows << r;
    }
    rebuild();
}

QStringList RecordInspector::itemNames() const
{
    QStringList names;
    for (const Row *r : m_rows)
        names << r->item.name;
    return names;
}

void RecordInspector::rebuild()
{
    // Deleting each cell widget also deletes the editors inside it and their connections.
    while (QLayoutItem *child = m_grid->takeAt(0)) {
        delete child->widget();
        delete child;
    }
    // Every line is the font height plus 8 pixels.
    const int height = fontMetrics().height() + 8;
    QWidget *previous = nullptr;
    int line = 0;
    for (Row *r : std::as_const(m_rows)) {
        r->label = new QLabel(r->item.caption, m_body);
        r->label->setFrameStyle(QFrame::Panel | QFrame::Raised);
        r->label->setAutoFillBackground(true);
        r->label->setBackgroundRole(QPalette::Button);
        // Labels are at least as wide as a fixed sample caption plus 16 pixels, so short captions
        // line up.
        r->label->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("第一次采购日期")) + 16);
        r->label->setFixedHeight(height);
        r->label->setContentsMargins(4, 0, 4, 0);

        r->cell = new QWidget(m_body);
        r->cell->setFixedHeight(height);
        auto *layout = new QHBoxLayout(r->cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        // All four editor widgets exist for every row, and updateRow only shows or hides them, so
        // setEditor can switch kinds without a rebuild.
        r->line = new QLineEdit(r->cell);
        r->line->setObjectName(r->item.name);
        r->line->installEventFilter(this);
        layout->addWidget(r->line, 1);
        // textEdited comes from typing, not from setText, so only user input marks the row dirty.
        connect(r->line, &QLineEdit::textEdited, this, [this, r] {
            if (!m_loading)
                r->dirty = true;
        });
        // editingFinished comes on Enter or focus loss; commitRow ignores it unless the row is
        // dirty.
        connect(r->line, &QLineEdit::editingFinished, this, [this, r] { commitRow(*r); });

        r->button = new QToolButton(r->cell);
        r->button->setText(QStringLiteral("…"));
        r->button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(r->button);
        connect(r->button, &QToolButton::clicked, this, [this, r] { runLookup(*r); });

        r->combo = new ChoiceBox(r->cell);
        r->combo->setObjectName(r->item.name);
        r->combo->installEventFilter(this);
        // The choices are refilled from the provider and the previous text is reselected; if that
        // text is gone, findText gives -1 and nothing is selected. The blocker keeps the refill
        // from emitting signals.
        r->combo->beforePopup = [r] {
            if (!r->provider)
                return;
            const QString current = r->combo->currentText();
            QSignalBlocker block(r->combo);
            r->combo->clear();
            r->combo->addItems(r->provider());
            r->combo->setCurrentIndex(r->combo->findText(current));
        };
        layout->addWidget(r->combo, 1);
        // An empty choice is written as a null value, as empty typed text is in commitRow.
        connect(r->combo, &QComboBox::activated, this, [this, r] {
            if (!m_loading)
                write(*r, r->combo->currentText().isEmpty() ? QVariant() : QVariant(r->combo->currentText()));
        });

        r->check = new QCheckBox(r->cell);
        r->check->setObjectName(r->item.name);
        r->check->installEventFilter(this);
        layout->addWidget(r->check, 1);
        // toggled also fires from setChecked in load and enter; m_loading stops load's change
        // being written back, while a change made by enter is written.
        connect(r->check, &QCheckBox::toggled, this, [this, r](bool on) {
            if (!m_loading)
                write(*r, on);
        });

        m_grid->addWidget(r->label, line, 0);
        m_grid->addWidget(r->cell, line, 1);
        ++line;
        updateRow(*r);
        load(*r);
        // Tab order chains each row's check box or line edit in item order.
        QWidget *focus = r->item.editor == Editor::Check ? static_cast<QWidget *>(r->check) : r->line;
        if (previous)
            setTabOrder(previous, focus);
        previous = focus;
    }
    // A stretching row after the last item keeps the lines packed at the top.
    m_grid->setRowStretch(line, 1);
}

RecordInspector::Row *RecordInspector::row(const QString &name) const
{
    // Names match regardless of case; with duplicate names the first row wins.
    for (Row *r : m_rows)
        if (r->item.name.compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}

// Either the whole form or the single item being read-only makes a row uneditable.
bool RecordInspector::editable(const Row &r) const { return !m_readOnly && !r.item.readOnly; }

void RecordInspector::updateRow(Row &r)
{
    const bool edit = editable(r);
    const Editor kind = r.item.editor;
    r.label->setText(r.item.caption);
    r.label->setVisible(!r.item.hidden);
    r.cell->setVisible(!r.item.hidden);
    r.check->setVisible(kind == Editor::Check);
    r.check->setEnabled(edit);
    // A drop-down that cannot be edited shows its text in the read-only line edit instead of the
    // list.
    const bool list = kind == Editor::DropDown && edit;
    r.combo->setVisible(list);
    r.line->setVisible(kind != Editor::Check && !list);
    r.line->setReadOnly(!edit);
    // A maxLength of 0 or less means no item limit, and 32767 is QLineEdit's own default.
    r.line->setMaxLength(r.item.maxLength > 0 ? r.item.maxLength : 32767);
    // What cannot be typed into looks so.
    QPalette palette = r.line->palette();
    // Read-only lines take the window colour and editable ones the base colour.
    palette.setBrush(QPalette::Base, edit ? this->palette().base() : this->palette().window());
    r.line->setPalette(palette);
    r.button->setVisible(kind == Editor::Lookup && edit);
    // Static choices are loaded only without a provider; with one, the list is filled when it
    // opens.
    if (kind == Editor::DropDown && !r.provider) {
        QSignalBlocker block(r.combo);
        r.combo->clear();
        r.combo->addItems(r.item.choices);
    }
    // The integer pattern allows only an optional minus and digits. The decimal pattern also takes
    // commas among the digits and up to four decimals, so "-1,234.5678" passes and "1.23456" does
    // not.
    static const QRegularExpression integer(QStringLiteral("-?\\d*"));
    static const QRegularExpression decimal(QStringLiteral("-?[\\d,]*(\\.\\d{0,4})?"));
    switch (r.item.input) {
    case Input::Text: r.line->setValidator(nullptr); break;
    case Input::Integer: r.line->setValidator(new QRegularExpressionValidator(integer, r.line)); break;
    case Input::Decimal: r.line->setValidator(new QRegularExpressionValidator(decimal, r.line)); break;
    }
}

void RecordInspector::load(Row &r)
{
    // Set while loading so the widgets' change signals write nothing; dirty is cleared because the
    // line now shows the model's value.
    m_loading = true;
    r.dirty = false;
    // With no model or m_row out of range, every widget shows empty or unchecked.
    const bool valid = m_model && m_row >= 0 && m_row < m_model->rowCount();
    const QModelIndex index = valid ? m_model->index(m_row, r.item.column) : QModelIndex();
    if (r.item.editor == Editor::Check) {
        r.check->setChecked(index.isValid() && index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    } else {
        QString text;
        if (index.isValid()) {
            // Editable rows show the edit value and read-only rows the display text; decimals are
            // trimmed, for example "12.5000" to "12.5".
            if (editable(r)) {
                text = index.data(Qt::EditRole).toString();
                if (r.item.input == Input::Decimal)
                    text = trimDecimals(text);
            } else {
                text = index.data(Qt::DisplayRole).toString();
            }
        }
        if (r.line->text() != text)
            r.line->setText(text);
        r.line->setCursorPosition(0);
        if (r.item.editor == Editor::DropDown) {
            int i = r.combo->findText(text);
            // A model value missing from the choices is appended so it can be shown; empty text
            // leaves the list at index -1.
            if (i < 0 && !text.isEmpty()) {
                r.combo->addItem(text);
                i = r.combo->count() - 1;
            }
            r.combo->setCurrentIndex(i);
        }
    }
    m_loading = false;
}

void RecordInspector::reload()
{
    for (Row *r : std::as_const(m_rows))
        load(*r);
}

void RecordInspector::setCurrentRow(int row)
{
    m_row = row;
    reload();
}

void RecordInspector::setReadOnly(bool readOnly)
{
    // The states are compared as booleans, so setting the current state again does nothing.
    if (!readOnly == !m_readOnly)
        return;
    // Pending typing is written before the form goes read-only, because write refuses uneditable
    // rows.
    if (readOnly)
        commit();
    m_readOnly = readOnly;
    for (Row *r : std::as_const(m_rows)) {
        updateRow(*r);
        load(*r);
    }
}

bool RecordInspector::write(Row &r, const QVariant &value)
{
    // Nothing is written without a model, a valid m_row and an editable row.
    if (!m_model || m_row < 0 || m_row >= m_model->rowCount() || !editable(r))
        return false;
    r.dirty = false;
    const bool ok = m_model->setData(m_model->index(m_row, r.item.column), value, Qt::EditRole);
    // Reloading after setData shows what the model kept, so a rejected value reverts the widget.
    load(r);
    if (ok)
        emit itemCommitted(r.item.name);
    return ok;
}

void RecordInspector::commitRow(Row &r)
{
    // Changes made during load never commit, and empty text is written as a null value.
    if (!r.dirty || m_loading)
        return;
    const QString text = r.line->text();
    write(r, text.isEmpty() ? QVariant() : QVariant(text));
}

void RecordInspector::commit()
{
    // Only text rows are committed, because check boxes and lists have already written on change.
    for (Row *r : std::as_const(m_rows))
        if (r->item.editor != Editor::Check && r->item.editor != Editor::DropDown)
            commitRow(*r);
}

void RecordInspector::focusFirst()
{
    for (Row *r : std::as_const(m_rows)) {
        if (r->item.hidden || !editable(*r))
            continue;
        // The focus goes to the check box, then to a visible list, and otherwise to the line edit.
        QWidget *w = r->item.editor == Editor::Check ? static_cast<QWidget *>(r->check)
                     : r->combo->isVisible()          ? static_cast<QWidget *>(r->combo)
                                                      : r->line;
        w->setFocus(Qt::OtherFocusReason);
        // A proposed value is typed over, not typed into.
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->selectAll();
        ensureWidgetVisible(w);
        return;
    }
}

void RecordInspector::focusNext(const Row &from)
{
    // If from is not found, indexOf gives -1 and the search starts at the first row.
    const int start = m_rows.indexOf(const_cast<Row *>(&from));
    for (int i = start + 1; i < m_rows.size(); ++i) {
        Row *r = m_rows[i];
        if (r->item.hidden || !editable(*r))
            continue;
        QWidget *w = r->item.editor == Editor::Check ? static_cast<QWidget *>(r->check)
                     : r->combo->isVisible()          ? static_cast<QWidget *>(r->combo)
                                                      : r->line;
        w->setFocus(Qt::TabFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->selectAll();
        ensureWidgetVisible(w);
        return;
    }
}

bool RecordInspector::runLookup(Row &r)
{
    if (!r.lookup || !editable(r))
        return false;
    // Pending typing is written first, then the handler gets the current text and may replace it.
    commitRow(r);
    QVariant value = r.line->text().isEmpty() ? QVariant() : QVariant(r.line->text());
    // A false return from the handler means cancelled, and nothing is written.
    if (!r.lookup(value))
        return false;
    return write(r, value);
}

bool RecordInspector::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QScrollArea::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    for (Row *r : std::as_const(m_rows)) {
        // Only key presses on a row's own editor widgets are handled here.
        if (watched != r->line && watched != r->combo && watched != r->check)
            continue;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // F2 or Alt+Down on a lookup row's line edit runs its lookup.
        const bool pickKey = key->key() == Qt::Key_F2 || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier);
        if (pickKey && watched == r->line && r->item.editor == Editor::Lookup) {
            runLookup(*r);
            return true;
        }
        // Enter while a list's popup is open is left to the list for picking. Otherwise Enter
        // writes typed text and moves to the next visible editable row.
        if (enter && !(watched == r->combo && r->combo->view()->isVisible())) {
            if (watched == r->line)
                commitRow(*r);
            focusNext(*r);
            return true;
        }
        // Unhandled keys on the matched row fall through to the base filter.
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void RecordInspector::setCaption(const QString &name, const QString &caption)
{
    if (Row *r = row(name)) {
        r->item.caption = caption;
        r->label->setText(caption);
    }
}

QString RecordInspector::caption(const QString &name) const
{
    const Row *r = row(name);
    return r ? r->item.caption : QString();
}

void RecordInspector::setItemHidden(const QString &name, bool hidden)
{
    if (Row *r = row(name)) {
        r->item.hidden = hidden;
        updateRow(*r);
    }
}

bool RecordInspector::isItemHidden(const QString &name) const
{
    const Row *r = row(name);
    // An unknown name counts as hidden.
    return !r || r->item.hidden;
}

void RecordInspector::setItemReadOnly(const QString &name, bool readOnly)
{
    if (Row *r = row(name)) {
        r->item.readOnly = readOnly;
        updateRow(*r);
        load(*r);
    }
}

void RecordInspector::setEditor(const QString &name, Editor editor, const QStringList &choices)
{
    Row *r = row(name);
    if (!r)
        return;
    // Pending text is written before the kind changes, and a provider or lookup is dropped when
    // the new kind does not use it.
    commitRow(*r);
    r->item.editor = editor;
    r->item.choices = choices;
    if (editor != Editor::DropDown)
        r->provider = nullptr;
    if (editor != Editor::Lookup)
        r->lookup = nullptr;
    updateRow(*r);
    load(*r);
}

RecordInspector::Editor RecordInspector::editor(const QString &name) const
{
    const Row *r = row(name);
    // An unknown name gives Edit.
    return r ? r->item.editor : Editor::Edit;
}

void RecordInspector::setChoiceProvider(const QString &name, ChoiceProvider provider)
{
    Row *r = row(name);
    if (!r)
        return;
    // setEditor runs first, and updateRow and load run again once the provider is set.
    setEditor(name, Editor::DropDown);
    r->provider = std::move(provider);
    updateRow(*r);
    load(*r);
}

void RecordInspector::setLookup(const QString &name, LookupHandler handler)
{
    Row *r = row(name);
    if (!r)
        return;
    // A null handler turns the row back into a plain Edit row.
    setEditor(name, handler ? Editor::Lookup : Editor::Edit);
    r->lookup = std::move(handler);
}

bool RecordInspector::pick(const QString &name)
{
    Row *r = row(name);
    return r && runLookup(*r);
}

QString RecordInspector::text(const QString &name) const
{
    const Row *r = row(name);
    if (!r)
        return {};
    if (r->item.editor == Editor::Check)
        return r->check->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    // A shown or editable drop-down answers with the list's text, and other kinds with the line's.
    if (r->combo->isVisible() || (r->item.editor == Editor::DropDown && editable(*r)))
        return r->combo->currentText();
    return r->line->text();
}

bool RecordInspector::enter(const QString &name, const QString &text)
{
    Row *r = row(name);
    if (!r || !editable(*r))
        return false;
    switch (r->item.editor) {
    case Editor::Check:
        // Only "True" or "1" checks the box, and anything else unchecks it; the toggled handler
        // does the writing.
        r->check->setChecked(text == u"True" || text == u"1");
        return true;
    case Editor::DropDown: {
        // The choices are refilled first, so text is matched against what the list would offer
        // now; text not among them returns false.
        if (r->combo->beforePopup)
            r->combo->beforePopup();
        const int i = r->combo->findText(text);
        if (i < 0)
            return false;
        r->combo->setCurrentIndex(i);
        return write(*r, text.isEmpty() ? QVariant() : QVariant(text));
    }
    case Editor::Edit:
    case Editor::Lookup:
        // setText does not mark the row dirty, so it is marked by hand for commitRow to write;
        // true is returned even if setData rejects the value.
        r->line->setText(text);
        r->dirty = true;
        commitRow(*r);
        return true;
    }
    return false;
}

QWidget *RecordInspector::editorWidget(const QString &name) const
{
    const Row *r = row(name);
    if (!r)
        return nullptr;
    if (r->item.editor == Editor::Check)
        return r->check;
    // The widget returned is the one updateRow shows for this kind.
    if (r->item.editor == Editor::DropDown && editable(*r))
        return r->combo;
    return r->line;
}
