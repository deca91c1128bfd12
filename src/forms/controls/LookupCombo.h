#pragma once
// A drop-down list over a query: shows listField, keeps keyField, and keeps
// the query's current row on the chosen entry.
#include <QComboBox>

namespace novra::db { class Query; class Variant; }

namespace novra::forms {

class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget *parent = nullptr);

    void setListSource(db::Query *query, const QString &keyField, const QString &listField);
    // Reloads the entries from the (open) query and selects the current key.
    void reload();

    // Key of the chosen entry; null when nothing is chosen.
    db::Variant keyValue() const;
    // Chooses the entry with this key (numbers compare by value); false when absent.
    bool setKeyValue(const db::Variant &key);

private:
    void syncQuery(int index);
    db::Query *query_ = nullptr;
    QString keyField_;
    QString listField_;
    double pendingKey_ = 0;
    bool hasPendingKey_ = false;
};

} // namespace novra::forms
