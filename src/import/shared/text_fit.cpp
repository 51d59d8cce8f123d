/*
 * Checks a row's string columns against their declared sizes and gives the first misfit as text,
 * or throws it.
 */
#include "import/shared/text_fit.h"

#include "data/dataset.h"
#include "data/errors.h"
#include "data/field.h"

namespace import::shared {

QString TextTooLong(const data::TDataSet& row) {
    for (int i = 0; i < row.FieldCount(); ++i) {
        const data::TField* field = row.Fields(i);
        // Columns without a positive size have no limit to test, and computed ones are passed
        // over.
        if (field->DataType() != data::TFieldType::ftString || field->Size() <= 0 || field->Computed()) continue;
        const data::Variant value = field->Value();
        if (value.IsNull()) continue;
        QString text = value.AsString();
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
        text.truncate(end);
        // UCS-4 counts a character outside the basic plane as one, where QString's size counts
        // two. With size 3, "abc  " fits and "abcd" is refused.
        if (text.toUcs4().size() > field->Size())
            return QStringLiteral("字段") + field->FieldName() + QStringLiteral("超过目标账套的长度") +
                   QString::number(field->Size()) + QStringLiteral(",不能导入!");
    }
    return QString();
}

void RefuseTextTooLong(const data::TDataSet& row, const QString& what) {
    if (const QString reason = TextTooLong(row); !reason.isEmpty()) throw data::Exception(what + reason);
}

}  // namespace import::shared
