/*
 * MasterPage serves one dataset named by a PageDescription and builds three things from that
 * description: a list grid, a record inspector and the PageActions a master window runs. The grid
 * and the inspector are each created on first request and cached. Both share one DatasetModel, so
 * they show the same current record. Actions store and openEditor use m_inspector directly, so
 * inspector() must have been called before either runs. Store commits the inspector, checks
 * required fields and the row rule, then posts. Erase refuses while a referencing dataset has
 * rows, then removes the record.
 */
#include "client/masterdata/MasterPage.h"

#include "engine/data/DataModule.h"
#include "client/frame/DatasetModel.h"
#include "client/masterdata/DatasetBinding.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/RecordInspector.h"

namespace {

// Money and Number both edit as decimals. Every other type edits as text, although inspector()
// gives Bool columns a check editor.
RecordInspector::Input inputOf(schema::ColumnType type)
{
    switch (type) {
    case schema::ColumnType::Integer: return RecordInspector::Input::Integer;
    case schema::ColumnType::Money:
    case schema::ColumnType::Number: return RecordInspector::Input::Decimal;
    default: return RecordInspector::Input::Text;
    }
}

}  // namespace

// The named dataset must exist in the data module; Q_ASSERT checks this in debug builds only.
MasterPage::MasterPage(DataModule *dm, const PageDescription &description, QObject *parent)
    : QObject(parent), m_dm(dm), m_description(description), m_dataset(dm->dataset(description.dataset)),
      m_model(new DatasetModel(m_dataset, this))
{
    Q_ASSERT(m_dataset);
}

// Only the first call creates the grid; later calls return it and ignore parent. The grid counts
// as locked only when m_locked is set and returns true.
DataGrid *MasterPage::list(QWidget *parent)
{
    if (m_list)
        return m_list;
    m_list = new DataGrid(parent);
    m_list->setSourceModel(m_model);
    QList<DataGrid::Column> columns;
    for (const ListColumn &c : std::as_const(m_description.list))
        columns << DataGrid::Column{m_dataset->fieldIndex(c.field), c.title, c.width,
                                    c.pixels ? DataGrid::Unit::Pixels : DataGrid::Unit::Characters};
    m_list->setColumns(columns);
    DatasetBinding::bindGrid(m_list, m_dataset, [this] { return m_locked && m_locked(); });
    return m_list;
}

// Items stop at the shorter of the table's columns and the captions, so columns beyond the last
// caption get no item. maxLength applies only to text columns. Hidden and read-only are matched to
// column names without regard to case. The editor descriptions then override the editor of single
// fields.
RecordInspector *MasterPage::inspector(QWidget *parent)
{
    if (m_inspector)
        return m_inspector;
    m_inspector = new RecordInspector(parent);
    m_inspector->setModel(m_model);
    const schema::Table &table = m_dataset->table();
    QList<RecordInspector::Item> items;
    for (int c = 0; c < table.columns.size() && c < m_description.captions.size(); ++c) {
        const schema::Column &column = table.columns[c];
        RecordInspector::Item item;
        item.name = column.name;
        item.column = c;
        item.caption = m_description.captions[c];
        item.maxLength = column.type == schema::ColumnType::Text ? column.width : 0;
        item.hidden = m_description.hidden.contains(column.name, Qt::CaseInsensitive);
        item.readOnly = m_description.readOnly.contains(column.name, Qt::CaseInsensitive);
        item.editor = column.type == schema::ColumnType::Bool ? RecordInspector::Editor::Check : RecordInspector::Editor::Edit;
        item.input = inputOf(column.type);
        items << item;
    }
    m_inspector->setItems(items);
    for (const EditorDescription &e : std::as_const(m_description.editors)) {
        switch (e.kind) {
        case EditorDescription::Kind::DropDown:
            m_inspector->setEditor(e.field, RecordInspector::Editor::DropDown, e.choices);
            break;
        case EditorDescription::Kind::Lookup:
            m_inspector->setLookup(e.field, [this, e](QVariant &value) { return lookup(m_dm, e, value, m_inspector); });
            break;
        case EditorDescription::Kind::List:
            // Each call scans every row of the named dataset and collects the distinct, non-empty
            // texts of valueField in row order. For example, A, "", A, B gives A, B.
            m_inspector->setChoiceProvider(e.field, [this, e] {
                QStringList values;
                Dataset *ds = m_dm->dataset(e.dataset);
                const int column = ds->fieldIndex(e.valueField);
                for (int r = 0; r < ds->rowCount(); ++r) {
                    const QString v = Dataset::valueText(ds->valueAt(r, column));
                    if (!v.isEmpty() && !values.contains(v))
                        values << v;
                }
                return values;
            });
            break;
        }
    }
    DatasetBinding::bindInspector(m_inspector, m_dataset);
    return m_inspector;
}

void MasterPage::setEditable(bool editable)
{
    if (m_inspector)
        m_inspector->setReadOnly(!editable);
}

// Only an inserted record is tested, or an edited one when testEditedRows is set. The first
// required field with empty text returns its message; if none is empty, the row rule decides. An
// empty result means nothing is missing.
QString MasterPage::missingItem() const
{
    const bool test = m_dataset->state() == Dataset::State::Insert
                      || (m_dataset->state() == Dataset::State::Edit && m_description.testEditedRows);
    if (!test)
        return {};
    for (const Requirement &r : m_description.required)
        if (Dataset::valueText(m_dataset->value(r.field)).isEmpty())
            return r.message;
    return m_description.rowRule ? m_description.rowRule(m_dm->database(), *m_dataset) : QString();
}

QString MasterPage::deleteQuestion() const
{
    // Builds the question from the prompt text, the current value of deleteField, then "？".
    return m_description.deletePrompt + Dataset::valueText(m_dataset->value(m_description.deleteField)) + QStringLiteral("？");
}

PageActions MasterPage::actions(QWidget *window)
{
    PageActions a;
    a.dataset = m_dataset;
    a.home = list();
    a.homeAfterSave = true;
    a.openEditor = [this] {
        setEditable(true);
        m_inspector->focusFirst();
    };
    // The commit must come first so that typed values reach the dataset before missingItem reads
    // them. A missing item stops the post and returns false.
    a.store = [this, window] {
        m_inspector->commit();
        if (const QString missing = missingItem(); !missing.isEmpty()) {
            Prompt::info(missing, Prompt::defaultCaption(), window);
            return false;
        }
        return m_dataset->post().ok();
    };
    a.deleteQuestion = [this] { return deleteQuestion(); };
    a.erase = [this, window] {
        // The referencing dataset is refreshed so the check sees its current rows; any row in it
        // blocks the delete.
        if (!m_description.referencedBy.isEmpty()) {
            Dataset *members = m_dm->dataset(m_description.referencedBy);
            members->refresh();
            if (!members->isEmpty()) {
                Prompt::info(QStringLiteral("数据已被引用，不能删除！"), Prompt::defaultCaption(), window);
                return false;
            }
        }
        if (const db::Result r = m_dataset->remove(); !r)
            Prompt::error(r.message(), window);
        return true;
    };
    return a;
}

// Returns false when the dataset is unknown or cannot be opened, or when the chosen row is out of
// range, and value is then left unchanged. The dialog starts on the row whose valueField matches
// the current value. On a pick, that row's valueField is written into value.
bool MasterPage::lookup(DataModule *dm, const EditorDescription &editor, QVariant &value, QWidget *parent)
{
    Dataset *ds = dm->dataset(editor.dataset);
    if (!ds || (!ds->isOpen() && !ds->open()))
        return false;
    DatasetModel model(ds);
    QList<LookupDialog::Column> columns;
    for (const ListColumn &c : editor.columns)
        columns << LookupDialog::Column{ds->fieldIndex(c.field), c.title, c.width};
    LookupDialog dialog(&model, columns, parent);
    dialog.setSearchLabel(QStringLiteral("输入关键字"));
    const int valueColumn = ds->fieldIndex(editor.valueField);
    dialog.positionOn(valueColumn, value);
    const int row = dialog.choose();
    if (row < 0 || row >= ds->rowCount())
        return false;
    // The dataset follows the pick, so its details show the picked row's.
    ds->setCurrentRow(row);
    value = ds->valueAt(row, valueColumn);
    return true;
}
