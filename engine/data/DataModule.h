#pragma once
// The client's shared data module: the one connection "vhqguesw7", the
// session values, and every dataset that windows share, created on first use.
// It knows no windows: what the windows must hear it says through signals.
#include "engine/data/Dataset.h"
#include "engine/session/OperatorSession.h"
#include "platform/db/DbServer.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <memory>
#include <optional>

class CriteriaSource;
class ListCounter;
class Settings;

struct Session {
    QString accountNo;
    QString accountName;
    QString accountDate;
    QString computerName;
    QString windowsVersion;
    QString systemDir;
    QString operatorName;
    int operatorId = 0;
    int switchedOperatorId = 0;
    bool canUnaudit = false;
    // The operator now working, as the last login proved it; the services take it.
    std::optional<OperatorSession> loggedIn;
    QDate workDate;
    QString workDateText;
};

class DataModule : public QObject {
    Q_OBJECT
public:
    static const QString ConnectionName;  // "vhqguesw7"
    static const QString DataSourceName;  // "Zorvik"

    explicit DataModule(QObject *parent = nullptr);
    ~DataModule() override;
    // The one data module of the program (the last one created).
    static DataModule *instance();

    Session &session() { return m_session; }
    const Session &session() const { return m_session; }

    // Connects to the database that data source "Zorvik" names, on the server
    // the settings choose, and reads the working date.
    db::Result connectAccountSet();
    void disconnectAccountSet();
    bool isConnected() const;
    QSqlDatabase database() const;
    db::DbServer *server() const { return m_server.get(); }

    // A declared dataset, created on first use; nullptr for an unknown name.
    Dataset *dataset(const QString &name);
    // The controls a window's list filters read; nullptr unregisters.
    void setCriteriaSource(const QString &window, CriteriaSource *source);
    // First column of a declared query's single row ("wwQuery4").
    QVariant queryValue(const QString &name);

    // The text shown for a posting error of the dataset, empty when the
    // default error box applies.
    static QString postErrorText(const QString &dataset, db::ErrorKind kind);

signals:
    void connected();
    // Posting a row of the dataset failed. declared: text is the dataset's
    // own words for the failure (a notice); otherwise it is the error's text.
    // The window layer shows it.
    void postFailed(const QString &dataset, const QString &text, bool declared);
    // A line of the document window's line dataset is about to be stored
    // (before) or has been stored.
    void detailPosting(const QString &window, bool before);
    // The goods' material shares, just stored, do not add up to 100.
    void materialSharesUnbalanced();

private:
    void readWorkDate();
    void handlePostError(Dataset &dataset, const db::Result &error);
    void checkMaterialPercentages(Dataset &materials);

    Session m_session;
    std::unique_ptr<db::DbServer> m_server;
    // Counts the long lists on a connection of its own.
    std::unique_ptr<ListCounter> m_counter;
    QHash<QString, Dataset *> m_datasets;
    QHash<QString, CriteriaSource *> m_criteria;
};
