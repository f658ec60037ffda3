/*
 * Declares the network tile's options, each a function-local static built on first use and
 * returned by reference. Unit and address offer a fixed pair of choices, the interface is free
 * text and the readout a whole number. declared() copies them into the schema for the kind, so an
 * option added here must be listed there too to become part of it.
 */
#include "widgets/network/NetworkOptions.h"

#include "widgets/network/NetworkWidget.h"

namespace qv {

const WidgetOption& NetworkOptions::interface()
{
    // Interface names differ from one computer to the next, so this is text with no list of
    // choices; "all" is the fallback.
    static const WidgetOption option{.key = QStringLiteral("interface"), .fallback = QStringLiteral("all"),
                                     .labelKey = QStringLiteral("network.interface"), .label = QStringLiteral("Interface"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetOption& NetworkOptions::unit()
{
    // The values are matched to the fields by position, so their order must follow the struct. The
    // fallback "bytes" has to equal the value of one of the choices.
    static const WidgetOption option{
        QStringLiteral("unit"),
        QStringLiteral("bytes"),
        {{QStringLiteral("bytes"), QStringLiteral("network.unit.bytes"), QStringLiteral("MB/s")},
         {QStringLiteral("bits"), QStringLiteral("network.unit.bits"), QStringLiteral("Mbit/s")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("network.unit"),
        QStringLiteral("Unit"),
    };
    return option;
}

const WidgetOption& NetworkOptions::ip()
{
    // The fallback is "show", so the address is hidden by an explicit choice.
    static const WidgetOption option{
        QStringLiteral("ip"),
        QStringLiteral("show"),
        {{QStringLiteral("show"), QStringLiteral("common.show"), QStringLiteral("Show")},
         {QStringLiteral("hide"), QStringLiteral("common.hide"), QStringLiteral("Hide")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("network.ip"),
        QStringLiteral("Local address"),
    };
    return option;
}

const WidgetOption& NetworkOptions::hoverAgo()
{
    static const WidgetOption option{.key = QStringLiteral("_hoverAgo"), .label = QStringLiteral("Readout steps back"),
                                     .type = WidgetOptionType::wholeNumber};
    return option;
}

const WidgetSchema& NetworkOptions::declared()
{
    static const WidgetSchema schema(NetworkWidget::kind, {interface(), unit(), ip(), hoverAgo()});
    return schema;
}

} // namespace qv
