#pragma once
// One row of values under named columns, for a record editor that must not
// write through to a dataset (the rights window's operator form: its
// password row starts empty whatever is stored). Check-box columns answer
// Qt::CheckStateRole and take a bool through Qt::EditRole.
#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>
#include <QVariantList>

class RecordFormModel : public QAbstractTableModel {
    Q_OBJECT
public:
    RecordFormModel(const QStringList &fields, const QSet<QString> &checkFields, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_fields.size(); }
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int column(const QString &field) const { return m_fields.indexOf(field); }
    QVariant value(const QString &field) const { return m_values.value(column(field)); }
    void setValue(const QString &field, const QVariant &value);
    // Replaces every value (in column order; missing ones are null).
    void setValues(const QVariantList &values);

private:
    QStringList m_fields;
    QSet<int> m_checks;
    QVariantList m_values;
};
