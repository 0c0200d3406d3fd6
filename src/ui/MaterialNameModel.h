#pragma once

#include <QAbstractListModel>

#include "frontend/WindowCommands.h"

namespace quarvel {

// The material list's rows, one per display name, read from the loaded table as the view
// draws them: a list of millions of names makes no item and no copy per name.
class MaterialNameModel final : public QAbstractListModel, public MaterialListView {
    Q_OBJECT
public:
    explicit MaterialNameModel(QObject* parent = nullptr);

    void Clear() override;
    void ShowNames(const MaterialNames& names) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    const MaterialNames* names_ = nullptr;
};

}  // namespace quarvel
