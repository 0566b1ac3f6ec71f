#pragma once
// "添加条码": a supplier's code, typed or scanned, for one colour and size of
// a goods. The dialog stays open on a refusal so the code can be corrected.
#include <QDialog>

class DataModule;
class QComboBox;
class QLineEdit;

class AddBarcodeDialog : public QDialog {
    Q_OBJECT
public:
    AddBarcodeDialog(DataModule *dm, const QString &goodsId, QWidget *parent = nullptr);

    QComboBox *colour() const { return m_colour; }
    QComboBox *size() const { return m_size; }
    QLineEdit *code() const { return m_code; }

    void accept() override;

private:
    DataModule *m_dm;
    QString m_goodsId;
    QComboBox *m_colour;
    QComboBox *m_size;
    QLineEdit *m_code;
};
