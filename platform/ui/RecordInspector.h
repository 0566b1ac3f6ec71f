#pragma once
// A record editor: one caption/value row per item of one row of a table model.
//
//   auto *inspector = new RecordInspector(parent);
//   inspector->setModel(model);
//   inspector->setItems({{"goodsid", 0, "货品编码"}, {"oldcode", 1, "旧编码", /*hidden*/ true}, ...});
//   inspector->setCurrentRow(row);               // the model row shown
//   inspector->setEditor("kind", RecordInspector::Editor::DropDown, {"自己销", "代销"});
//   inspector->setLookup("brand", [](QVariant &value) { ...; return picked; });
//   inspector->setReadOnly(false);               // editors accept input
//
// Items are model columns with a caption; each may be hidden or read-only,
// and may limit how many characters its edit box takes.
// Editors: edit box (text, integer or decimal input), check box, drop-down
// list (fixed choices, or a provider asked each time the list opens), lookup
// (edit box with a "…" button; F2 or Alt+Down opens it too). Values are read
// with Qt::EditRole (check boxes with Qt::CheckStateRole) and written back
// with setData(Qt::EditRole); an emptied edit box writes a null value. An edit
// box writes when it is left, on Enter and on commit(); lists, lookups and
// check boxes write at once. Enter moves to the next editable item.
// Each editor's objectName is its item's name, for tests and styling.
#include <QScrollArea>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAbstractItemModel;
class QGridLayout;

class RecordInspector : public QScrollArea {
    Q_OBJECT
public:
    enum class Editor { Edit, Check, DropDown, Lookup };
    enum class Input { Text, Integer, Decimal };
    struct Item {
        QString name{};     // the item's key, usually the field name
        int column = 0;     // model column
        QString caption{};
        bool hidden = false;
        bool readOnly = false;
        Editor editor = Editor::Edit;
        Input input = Input::Text;
        QStringList choices{};  // DropDown
        int maxLength = 0;      // characters an edit box takes; 0: no limit
    };
    using ChoiceProvider = std::function<QStringList()>;
    // Gets the item's current value; returns true with the picked value in it.
    using LookupHandler = std::function<bool(QVariant &value)>;

    explicit RecordInspector(QWidget *parent = nullptr);
    ~RecordInspector() override;

    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_model; }
    void setItems(const QList<Item> &items);
    QStringList itemNames() const;

    // The model row shown; -1 shows empty values.
    void setCurrentRow(int row);
    int currentRow() const { return m_row; }
    // Reads the values of the row again.
    void reload();

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    void setCaption(const QString &name, const QString &caption);
    QString caption(const QString &name) const;
    void setItemHidden(const QString &name, bool hidden);
    bool isItemHidden(const QString &name) const;
    void setItemReadOnly(const QString &name, bool readOnly);
    void setEditor(const QString &name, Editor editor, const QStringList &choices = {});
    Editor editor(const QString &name) const;
    // A drop-down whose choices are asked for each time it opens.
    void setChoiceProvider(const QString &name, ChoiceProvider provider);
    // Turns the item into a lookup; an empty handler makes it an edit box again.
    void setLookup(const QString &name, LookupHandler handler);
    // Opens the item's lookup, as its button does; false if it has none or
    // nothing was picked.
    bool pick(const QString &name);

    // Writes every edit box's pending text to the model.
    void commit();
    // Puts the cursor on the first shown, editable item.
    void focusFirst();
    // The text an item shows (check boxes: "True"/"False").
    QString text(const QString &name) const;
    // Types into an item as a user would and leaves it (lists pick the text).
    bool enter(const QString &name, const QString &text);
    QWidget *editorWidget(const QString &name) const;

signals:
    // An item's value was written to the model by its editor.
    void itemCommitted(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row;
    Row *row(const QString &name) const;
    void rebuild();
    void updateRow(Row &r);
    void load(Row &r);
    bool write(Row &r, const QVariant &value);
    void commitRow(Row &r);
    bool editable(const Row &r) const;
    void focusNext(const Row &from);
    bool runLookup(Row &r);

    QAbstractItemModel *m_model = nullptr;
    QWidget *m_body;
    QGridLayout *m_grid;
    QList<Row *> m_rows;
    int m_row = -1;
    bool m_readOnly = true;
    bool m_loading = false;
};
