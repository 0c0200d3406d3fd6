/*
 * Serves the rows of a borrowed name table to Qt's views, converting a name only when its row is
 * asked for. The table must stay alive and unchanged until Clear or the next ShowNames.
 */
#include "ui/MaterialNameModel.h"

#include <QString>
#include <limits>

namespace quarvel {

MaterialNameModel::MaterialNameModel(QObject* parent) : QAbstractListModel(parent) {
    setObjectName(QStringLiteral("List1Names"));
}

void MaterialNameModel::Clear() {
    // An empty model skips the reset, which would make views drop their selection and scroll state
    // for nothing.
    if (!names_) return;
    beginResetModel();
    names_ = nullptr;
    endResetModel();
}

void MaterialNameModel::ShowNames(const MaterialNames& names) {
    beginResetModel();
    names_ = &names;
    endResetModel();
}

int MaterialNameModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no rows below a row, so a valid parent gets 0.
    if (parent.isValid() || !names_) return 0;
    // The loader's counts are signed 32-bit, so the rows always fit an int.
    return static_cast<int>(std::min<std::size_t>(names_->size(), std::numeric_limits<int>::max()));
}

QVariant MaterialNameModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !names_ || !index.isValid() || index.column() != 0 ||
        index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    return QString::fromStdString((*names_)[static_cast<std::size_t>(index.row())]);
}

}  // namespace quarvel
