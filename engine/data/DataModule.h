#pragma once
// The client's shared data module: the one connection "vhqguesw7", the
// session values, and every dataset that windows share, created on first use.
// It knows no windows: what the windows must hear it says through signals.
#include "engine/data/CriteriaValues.h"
#include "engine/data/Dataset.h"
#include "engine/session/OperatorSession.h"
#include "platform/db/DbServer.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

class QThread;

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
    // The connection was lost and the module is connecting again.
    bool isReconnecting() const { return m_lost; }
    QSqlDatabase database() const;
    db::DbServer *server() const { return m_server.get(); }

    // A declared dataset, created on first use; nullptr for an unknown name.
    Dataset *dataset(const QString &name);
    // The criteria a window's list filters apply from the next query on;
    // empty values show the whole list.
    void setListCriteria(const QString &window, const CriteriaValues &criteria);
    // First column of a declared query's single row ("wwQuery4").
    QVariant queryValue(const QString &name);

    // The text shown for a posting error of the dataset, empty when the
    // default error box applies.
    static QString postErrorText(const QString &dataset, db::ErrorKind kind);

signals:
    void connected();
    // The connection to the set was found lost; text says so in the
    // system's words. The module connects again by itself, waiting longer
    // after each failed try, and says reconnected() once it is back. Datasets
    // keep their rows and what is being typed, so a failed action can be
    // repeated then.
    void connectionLost(const QString &text);
    void reconnected(const QString &text);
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
    void connectionTrouble();
    void probeServer();
    void serverAnswered(bool answered);
    void handlePostError(Dataset &dataset, const db::Result &error);
    void checkMaterialPercentages(Dataset &materials);

    Session m_session;
    std::unique_ptr<db::DbServer> m_server;
    // Counts the long lists on a connection of its own.
    std::unique_ptr<ListCounter> m_counter;
    QHash<QString, Dataset *> m_datasets;
    QHash<QString, CriteriaValues> m_criteria;
    int m_watch = 0;
    bool m_lost = false;
    int m_tries = 0;
    QTimer m_retry;
    // Asks the server whether it answers, off the window's thread: an
    // unreachable host takes the connect timeout to say no.
    std::unique_ptr<QThread> m_probe;
};
