#pragma once

#include "breeding/check.h"

#include <QAbstractTableModel>

#include <array>
#include <memory>
#include <vector>

namespace kalvenor::breeding {

// A list of the pedigree check: rows made by the subclass, texts made only
// for the cells shown, and the main list's sorting: a heading sorts the rows
// by its column, stably, so the previous order breaks ties; the sorted
// column draws navy. A column is ranked once and kept until the rows change.
class SortedRows : public QAbstractTableModel {
    Q_OBJECT
public:
    // A stable sort by the column: texts as the main list collates them,
    // figures by value (a missing figure first).
    void sortBy(int column, bool descending);
    int sortColumn() const { return sortColumn_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    explicit SortedRows(QStringList captions, QObject* parent);

    // After the rows changed: their count, in their first order.
    void reset(std::size_t rows);
    // The row's cell, id and caption by its place among the rows as made.
    virtual QString cell(std::size_t row, int column) const = 0;
    virtual int id(std::size_t row) const = 0;
    virtual QString caption(std::size_t row) const = 0;
    // A figure column's value to sort by (NaN when it has none); texts by default.
    virtual bool figure(int column) const;
    virtual double value(std::size_t row, int column) const;
    virtual QString toolTip(std::size_t row, int column) const;
    // The text a text column sorts by; its cell by default.
    virtual QString sortText(std::size_t row, int column) const;

private:
    const std::vector<std::int32_t>& ranks(int column);

    QStringList captions_;
    std::vector<std::int32_t> order_; // shown row -> row as made
    std::vector<std::vector<std::int32_t>> ranks_;
    int sortColumn_ = -1;
};

// The problems of the register: number, name, the problem in words.
class ProblemModel : public SortedRows {
    Q_OBJECT
public:
    explicit ProblemModel(QObject* parent = nullptr);
    void setCheck(std::shared_ptr<const Check> check);
    void clear() { setCheck(nullptr); }

private:
    QString cell(std::size_t row, int column) const override;
    int id(std::size_t row) const override;
    QString caption(std::size_t row) const override;
    QString toolTip(std::size_t row, int column) const override;
    QString sortText(std::size_t row, int column) const override;

    std::shared_ptr<const Check> check_;
};

// Every individual with its inbreeding coefficient, complete and
// equivalent generations and the completeness of five generations.
class CoefficientModel : public SortedRows {
    Q_OBJECT
public:
    explicit CoefficientModel(QObject* parent = nullptr);
    void setCheck(std::shared_ptr<const Check> check);
    void clear() { setCheck(nullptr); }

    // The dash of an individual without figures and its reason.
    static QString noFigure();
    static QString noFigureReason();

private:
    QString cell(std::size_t row, int column) const override;
    int id(std::size_t row) const override;
    QString caption(std::size_t row) const override;
    bool figure(int column) const override;
    double value(std::size_t row, int column) const override;
    QString toolTip(std::size_t row, int column) const override;

    std::shared_ptr<const Check> check_;
};

} // namespace kalvenor::breeding
