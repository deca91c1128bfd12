#pragma once
// Data pipeline: the row source a report (or sub-report) walks. The
// generator calls first(), then next() until eof(); it reads fields by
// index for speed, and uses position()/moveTo() to look one row ahead for
// group breaks and to stand on the last row of a group while its footer
// prints (so footer events see the group being closed). Keep-together reads
// ahead at most a page of rows and comes back. Every move back is that short,
// so a pipeline may hold only a window of rows behind the current one.
//
// Implementations: MemoryPipeline (rows held in memory) and QueryPipeline
// (over a novra::db::Query).
#include "platform/db/Variant.h"
#include <QString>

namespace novra::report {

class DataPipeline {
public:
    virtual ~DataPipeline() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual int position() const = 0;          // bookmark of the current row
    virtual void moveTo(int position) = 0;
    // Lets go of rows and statements a walk left unfinished; the next
    // first() starts over.
    virtual void release() {}

    // Column index by name, case-insensitive; -1 when the pipeline has no
    // such field (a field that is not there prints blank).
    virtual int fieldIndex(const QString &name) const = 0;
    virtual novra::db::Variant value(int fieldIndex) const = 0;  // of the current row

    novra::db::Variant value(const QString &name) const {
        const int i = fieldIndex(name);
        return i < 0 ? novra::db::Variant() : value(i);
    }

    QString name;                              // component name, e.g. ppDBPipeline_Relatorio
};

} // namespace novra::report
