#pragma once
#include <stdexcept>
#include <string>
#include <QString>

namespace novra::db {

// An error reported by the database, carrying the database's own text.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), code_(code) {}
    QString message() const { return QString::fromStdString(what()); }
    int code() const { return code_; }
private:
    int code_;
};

// A value that cannot be converted to the kind asked for.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace novra::db
