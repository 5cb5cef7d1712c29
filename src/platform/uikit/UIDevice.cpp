/*
 * Reads the machine identifier from uname and maps it through a fixed table to a readable model
 * name; platformString() with no argument chains the two. The lookup is an exact, case-sensitive
 * match scanned in table order, and an identifier the table lacks comes back as given.
 */
#include "platform/uikit/UIDevice.h"

#include <sys/utsname.h>

QString UIDevice::platform() {
    // Zero-initialised, so the machine field is an empty, terminated string even if uname leaves
    // it untouched.
    utsname name{};
    // A failing uname gives an empty identifier; platformString then returns it unchanged, since
    // no table entry has an empty identifier.
    if (uname(&name) != 0)
        return QString();
    // The machine field is read as UTF-8 up to its terminating zero.
    return QString::fromUtf8(name.machine);
}

QString UIDevice::platformString() { return platformString(platform()); }

QString UIDevice::platformString(const QString& identifier) {
    // Built once per process; each entry pairs an identifier with its name as plain C strings,
    // compared and converted as Latin-1 below.
    static const struct {
        const char* id;
        const char* name;
    } table[] = {
        {"iPhone1,1", "iPhone 1G"},
        {"iPhone1,2", "iPhone 3G"},
        {"iPhone2,1", "iPhone 3GS"},
        {"iPhone3,1", "iPhone 4 (GSM)"},
        {"iPhone3,2", "iPhone 4 (GSM Rev A)"},
        {"iPhone3,3", "iPhone 4 (CDMA)"},
        {"iPhone4,1", "iPhone 4S"},
        {"iPhone5,1", "iPhone 5 (GSM)"},
        {"iPhone5,2", "iPhone 5 (GSM+CDMA)"},
        {"iPhone5,3", "iPhone 5C (GSM)"},
        {"iPhone5,4", "iPhone 5C (GSM+CDMA)"},
        {"iPhone6,1", "iPhone 5S (GSM)"},
        {"iPhone6,2", "iPhone 5S (GSM+CDMA)"},
        {"iPhone7,1", "iPhone 6 Plus"},
        {"iPhone7,2", "iPhone 6"},
        {"iPod1,1", "iPod Touch 1G"},
        {"iPod2,1", "iPod Touch 2G"},
        {"iPod3,1", "iPod Touch 3G"},
        {"iPod4,1", "iPod Touch 4G"},
        {"iPod5,1", "iPod Touch 5G"},
        {"iPad1,1", "iPad 1"},
        {"iPad2,1", "iPad 2 (WiFi)"},
        {"iPad2,2", "iPad 2 (GSM)"},
        {"iPad2,3", "iPad 2 (CDMA)"},
        {"iPad2,4", "iPad 2"},
        {"iPad2,5", "iPad Mini (WiFi)"},
        {"iPad2,6", "iPad Mini (GSM)"},
        {"iPad2,7", "iPad Mini (GSM+CDMA)"},
        {"iPad3,1", "iPad 3 (WiFi)"},
        {"iPad3,2", "iPad 3 (GSM+CDMA)"},
        {"iPad3,3", "iPad 3 (GSM)"},
        {"iPad3,4", "iPad 4 (WiFi)"},
        {"iPad3,5", "iPad 4 (GSM)"},
        {"iPad3,6", "iPad 4 (GSM+CDMA)"},
        {"iPad4,1", "iPad Air (WiFi)"},
        {"iPad4,2", "iPad Air (WiFi/Cellular)"},
        {"iPad4,4", "iPad Mini Retina (WiFi)"},
        {"iPad4,5", "iPad Mini Retina (WiFi/Cellular)"},
        {"i386", "Simulator"},
        {"x86_64", "Simulator"},
    };
    // Linear scan where the first equal entry wins. Several identifiers may map to the same name,
    // and an identifier matching no entry falls through to the return below.
    for (const auto& entry : table)
        if (identifier == QLatin1String(entry.id))
            return QString::fromLatin1(entry.name);
    return identifier;
}
