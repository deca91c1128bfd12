/*
 * Fills the combo from a query's rows, keeping each row's key field as item data. It moves the
 * query to the row of the chosen index whenever the selection changes. setKeyValue remembers the
 * requested key, so reload() can choose it again after rebuilding the entries.
 */
#include "LookupCombo.h"

#include "platform/db/Query.h"

namespace novra::forms {

LookupCombo::LookupCombo(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) { syncQuery(index); });
}

void LookupCombo::setListSource(db::Query *query, const QString &keyField, const QString &listField)
{
    query_ = query;
    keyField_ = keyField;
    listField_ = listField;
}

void LookupCombo::reload()
{
    // Signals stay blocked while entries are rebuilt. The loop leaves the query at its end, so the
    // final syncQuery puts it back on the chosen row once.
    const QSignalBlocker block(this);
    clear();
    if (!query_ || !query_->active())
        return;
    for (query_->first(); !query_->eof(); query_->next())
        addItem(query_->fieldByName(listField_).asString(), query_->fieldByName(keyField_).asFloat());
    if (hasPendingKey_)
        setKeyValue(db::Variant::dbl(pendingKey_));
    syncQuery(currentIndex());
}

db::Variant LookupCombo::keyValue() const
{
    if (currentIndex() < 0)
        return {};
    return db::Variant::dbl(currentData().toDouble());
}

bool LookupCombo::setKeyValue(const db::Variant &key)
{
    // The key is kept even when no entry matches yet, so a later reload can select it.
    pendingKey_ = key.toDouble();
    hasPendingKey_ = true;
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).toDouble() == pendingKey_) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void LookupCombo::syncQuery(int index)
{
    // Item index equals row number because reload adds one item per row in query order.
    if (query_ && query_->active() && index >= 0 && index < query_->recordCount())
        query_->moveTo(index);
}

} // namespace novra::forms
