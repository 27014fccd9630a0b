#pragma once

#include "Schema.h"

#include <QDate>
#include <QObject>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class FileCheck;
class TableBackend;
struct FilterExpression;
class TableStore;

// One cursor over one table: a filter, a named index, a current row, editing. The rows are kept
// by its backend (a SQLite file, the lab's server; see TableBackend). All fields are addressed by
// position. Every error throws StoreError.
//
// The cursor keeps the rows of its view (the rows that pass the filter, in the index's
// order) in memory; it reads them again when the filter or the index changes, and after
// an insert or a delete.
class Table : public QObject {
    Q_OBJECT
public:
    enum State { Browsing, Editing, Inserting };

    explicit Table(const TableSchema& schema, QObject* parent = nullptr);
    ~Table() override;

    const TableSchema& schema() const { return m_schema; }
    QString name() const { return m_schema.fileName; }

    // Opens the table over a backend made for its schema (SqliteTable::open, a ServerTable);
    // `built` and `replaced` as wasBuilt() and replacedFile() say.
    void open(std::unique_ptr<TableBackend> backend, bool built = false, bool replaced = false);
    void close();
    bool isOpen() const;
    // The file could only be opened for reading: every write fails.
    bool isReadOnly() const;
    // The file was missing or empty and was built, empty, by the last opening.
    bool wasBuilt() const { return m_built; }
    // Built in place of a file that was there but held no table (an empty file, for instance).
    bool replacedFile() const { return m_replaced; }

    // Filtering off, new expression, filtering on; the cursor goes to the first row.
    // An empty text switches filtering off.
    void setFilter(const QString& expression);
    QString filter() const { return m_filterText; }
    // A named index of the table; an empty name gives the default (creation) order.
    void setIndex(const QString& indexName);
    QString indexName() const { return m_indexName; }

    void first();
    void last();
    void next();
    void prior();
    // Moves to the row at a 0-based position of the view (a pick in a bound list).
    void moveTo(int row);
    bool eof() const;
    bool bof() const;
    int recordCount() const;
    int currentRow() const; // 0-based position in the view; -1 when the view is empty or not read yet
    // The view's rows have been read (a freshly opened table reads them at its first use).
    bool viewLoaded() const;

    State state() const { return m_state; }
    void edit();      // the current row becomes changeable; StoreError on an empty view
    void insert();    // a new row with every field null becomes current
    void post();      // stores the changed or new row; a new row stays current with its key readable
    void cancel();    // drops the changes of edit or insert
    void deleteRow(); // removes the current row; another row of the view becomes current

    // Reading: null reads as 0, 0.0, empty text, an invalid date, or 0 ms.
    bool isNull(int pos) const;
    qint64 asInt(int pos) const;
    double asFloat(int pos) const;
    QString asText(int pos) const;
    QDate asDate(int pos) const;
    qint64 asDuration(int pos) const; // milliseconds

    // Writing (only in Editing or Inserting). Text written to an integer or float field is
    // converted ("1" becomes 1); text that is not a number throws StoreError.
    void setInt(int pos, qint64 value);
    void setFloat(int pos, double value);
    void setText(int pos, const QString& value);
    void setDate(int pos, const QDate& value);
    void setDuration(int pos, qint64 milliseconds);

    // Posts between beginBulk and commitBulk land together in one transaction: all of them or,
    // after rollbackBulk, none (the view is then read again).
    void beginBulk();
    void commitBulk();
    void rollbackBulk();

    // Rows of the current view, for the grids: value of a field in the row at a position.
    QVariant value(int row, int pos) const;

    // Notifications after every move of the cursor (opening, First, Last, Next, Prior, MoveTo,
    // Insert, Delete, a new filter or index; not Post) and after every Delete. A Delete calls
    // afterScroll first and afterDelete last, so the after-delete handler has the final word.
    std::function<void()> afterScroll;
    std::function<void()> afterDelete;

signals:
    // For item models over the view. viewAboutToReset and viewReset always come in pairs.
    void viewAboutToReset();  // the rows of the view are about to be read anew
    void viewReset();         // the rows of the view were read anew
    void rowChanged(int row); // one row's values changed (a post)
    void currentChanged(int row);

private:
    // The store and its backends write their own bookkeeping through the cursors.
    friend class TableStore;
    friend class StoreBackend;
    friend class FileStore;
    friend class ServerStore;
    friend class StudentJournal;
    friend class IdReconciler;
    friend class GivenPasswords;
    friend struct LessonQueries; // the class table's sums over lessons.db (LessonRows.cpp)
    // Direct statements with bound values, for the store's own bookkeeping.
    void exec(const QString& sql, const QVariantList& values = {});
    QVector<QVariantList> select(const QString& sql, const QVariantList& values = {});
    // Reads the view again keeping the position (after changes made around the cursor).
    void refresh();
    // Reads the view again after a change that was committed; a view that cannot be read back
    // then is the backend's to judge (the server's: no error, see ServerTable::readCommitted).
    void refreshCommitted();
    // The server rolled back what this cursor posted in a transaction: a new row posted there
    // is gone, and the view is read again (readBack), or only dropped, to be read at the next use.
    void rolledBack(bool readBack = true);
    // Reads the view after a rollback; when that fails, the rows kept are dropped (they may hold
    // values that were rolled back) and read at the next use.
    void readRolledBack(const std::function<void()>& read);
    void dropRows();
    // Every write first waits for this check of the file and fails when the file is damaged.
    void setFileCheck(std::shared_ptr<FileCheck> check);
    void awaitFileCheck() const;

    void prepareStatements();
    void forgetOnDemand();
    // A row's fields read on demand (FieldDef::onDemand), read from the file.
    const QVector<QVariant>& onDemand(const QVariant& key) const;
    void ensureView() const;
    void requireOpen() const;
    void checkBrowse();
    void readView();
    void showRows(QVector<QVector<QVariant>>&& rows);
    void keepView(const FilterExpression& expression);
    bool fileUnchanged();
    void postEdit();
    const QString& updateSql(quint64 fields);
    void place(int row);
    void moved();
    // Asked before every write: waits for the file check, and throws when the table cannot be
    // written.
    void requireWritable();
    const QVariant& current(int pos) const;
    QVariant& writable(int pos);

    struct Impl;
    const TableSchema& m_schema;
    std::unique_ptr<Impl> d;
    QString m_filterText;
    QString m_indexName;
    State m_state = Browsing;
    bool m_built = false;
    bool m_replaced = false;
};
