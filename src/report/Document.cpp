#include "report/Document.h"

namespace vestrel::report {

QStringList Page::Texts() const
{
    QStringList out;
    for (const Element &e : elements)
        if (const auto *t = std::get_if<TextElement>(&e))
            out << t->text;
    return out;
}

} // namespace vestrel::report
