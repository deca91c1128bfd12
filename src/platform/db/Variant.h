#pragma once
// Tagged value of the dataset layer: what a field holds and a parameter binds.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <variant>

namespace novra::db {

enum class VariantKind {
    Null,
    Int16, Int32, Single, Double, Currency, DateTime, Byte, Text,
    // Kinds the database never delivers but callers may build; several
    // routines refuse them explicitly.
    Bool, Int8, UInt16, UInt32, Int64, UInt64, Blob
};

class Variant {
public:
    Variant() = default;                       // null
    static Variant null() { return {}; }
    static Variant int16(int16_t v);
    static Variant int32(int32_t v);
    static Variant single(float v);
    static Variant dbl(double v);
    static Variant currency(double v);         // stored with 4 decimals like a currency
    static Variant dateTime(double days);      // days since 1899-12-30, fraction = time
    static Variant byte(uint8_t v);
    static Variant text(const QString &v);
    static Variant boolean(bool v);
    static Variant int8(int8_t v);
    static Variant uint16(uint16_t v);
    static Variant uint32(uint32_t v);
    static Variant int64(int64_t v);
    static Variant uint64(uint64_t v);
    static Variant blob(const QByteArray &v);

    VariantKind kind() const { return kind_; }
    bool isNull() const { return kind_ == VariantKind::Null; }
    bool isNumeric() const;                    // any integer, float or currency kind (not date)

    // Conversions; a null converts to 0 / empty. Text converts with the
    // workstation's separators and "dd/mm/yyyy"; bad text throws ConversionError.
    double toDouble() const;
    int64_t toInt64() const;
    int32_t toInt32() const;
    bool toBool() const;
    double toDateTime() const;
    QByteArray toBlob() const;

    // The text form: numbers with the workstation's decimal separator and no
    // thousands separator, dates as "dd/mm/yyyy" (with " hh:nn:ss" when the
    // time is not midnight), null as "".
    QString toString() const;

    bool operator==(const Variant &o) const;

private:
    using Storage = std::variant<std::monostate, int64_t, uint64_t, double, QString, QByteArray>;
    Variant(VariantKind k, Storage v) : kind_(k), v_(std::move(v)) {}
    static int64_t toInt64Checked(double d);

    VariantKind kind_ = VariantKind::Null;
    Storage v_;
};

const char *kindName(VariantKind k);

} // namespace novra::db
