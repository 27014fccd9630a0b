#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

// A read-only grid of texts under column titles, for tables that the trainer computes rather than
// reads from a table's view (the confusions and the slow pairs).
class TextGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TextGridModel(const QStringList& titles, QObject* parent = nullptr);

    void setRows(const QVector<QStringList>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_titles;
    QVector<QStringList> m_rows;
};
