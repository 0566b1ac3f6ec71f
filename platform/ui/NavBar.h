#pragma once
// An Outlook-style navigation bar: group buttons, one group open at a time
// showing its items as large icons. Items are addressed by group and
// position; disabled items cannot be activated.
#include <QIcon>
#include <QList>
#include <QWidget>

class QListWidget;
class QPushButton;
class QVBoxLayout;

class NavBar : public QWidget {
    Q_OBJECT
public:
    explicit NavBar(QWidget *parent = nullptr);

    int addGroup(const QString &caption);
    int addItem(int group, const QString &caption, const QIcon &icon = {});

    int groupCount() const { return int(m_groups.size()); }
    int itemCount(int group) const;
    bool hasItem(int group, int position) const;
    QString itemText(int group, int position) const;

    // Positions outside the bar are ignored.
    void setItemEnabled(int group, int position, bool enabled);
    bool isItemEnabled(int group, int position) const;

    void openGroup(int group);
    int openedGroup() const { return m_open; }
    // Takes the selection highlight off every item.
    void clearSelection();
    // As a click on the item: emits itemActivated unless it is disabled.
    bool activate(int group, int position);

signals:
    void itemActivated(int group, int position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Group {
        QPushButton *button;
        QListWidget *list;
    };
    static QSize itemSize(QListWidget *list);
    QList<Group> m_groups;
    QVBoxLayout *m_layout;
    int m_open = -1;
};
