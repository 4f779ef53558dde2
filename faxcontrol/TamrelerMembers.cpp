/*
 * Static tables behind the control's dispatch interface and its persistence. kMembers lists the
 * nineteen properties and two methods in interface order, with dispatch identifiers, help text,
 * page and category. kPersisted lists the nineteen persisted properties with their defaults, and
 * kPages lists the property pages. The accessors return spans over these arrays, which live for
 * the whole program; the two finders scan kMembers linearly. Every name and every dispatch
 * identifier in kMembers is distinct, so a lookup finds at most one entry.
 */
#include "TamrelerMembers.h"

namespace {

// kGeneral and kCoverPage name property pages and must match entries of kPages. kGeneralCategory
// and kCoverCategory are browser categories, so "General" plays both roles, while the cover
// category is spelled with a space.
constexpr const char *kGeneral = "General";
constexpr const char *kCoverPage = "CoverPage";
constexpr const char *kGeneralCategory = "General";
constexpr const char *kCoverCategory = "Cover Page";

// Methods carry no page or category. CoverText has a category but no page, and the last four
// properties have neither, so no page edits them.
const TamrelerMember kMembers[] = {
    {"ServerName", 0x68030012, false,
     "Fax Server Name: \\\\MyServer\r\nSpecify \"\\\\.\" if server running locally.", kGeneral, kGeneralCategory},
    {"FaxDescription", 0x68030011, false, "Fax description that will appear in Fax Server Admin.", kGeneral,
     kGeneralCategory},
    {"SendCoverPage", 0x68030010, false, "Create fax cover page.", kCoverPage, kCoverCategory},
    {"FaxNumberTo", 0x6803000F, false, "Number to fax to.", kGeneral, kGeneralCategory},
    {"FaxNumberFrom", 0x6803000E, false, "Server fax number.", kGeneral, kGeneralCategory},
    {"CoverSubject", 0x6803000D, false, nullptr, kCoverPage, kCoverCategory},
    {"CoverDate", 0x6803000C, false, nullptr, kCoverPage, kCoverCategory},
    {"CoverRecipientName", 0x6803000B, false, nullptr, kCoverPage, kCoverCategory},
    {"CoverRecipientOrg", 0x6803000A, false, nullptr, kCoverPage, kCoverCategory},
    {"CoverSenderName", 0x68030009, false, nullptr, kCoverPage, kCoverCategory},
    {"CoverSenderOrg", 0x68030008, false, nullptr, kCoverPage, kCoverCategory},
    {"FileName", 0x68030007, false, nullptr, kGeneral, kGeneralCategory},
    {"text", 0x68030006, false, nullptr, kGeneral, kGeneralCategory},
    {"FaxType", 0x68030005, false, nullptr, kGeneral, kGeneralCategory},
    {"Send", 0x60030016, true, nullptr, nullptr, nullptr},
    {"GetFaxStatus", 0x60030017, true, nullptr, nullptr, nullptr},
    {"CoverText", 0x68030004, false, nullptr, nullptr, kCoverCategory},
    {"CoverRecipientPhone", 0x68030003, false, nullptr, nullptr, nullptr},
    {"CoverRecipientEmail", 0x68030002, false, nullptr, nullptr, nullptr},
    {"CoverSenderPhone", 0x68030001, false, nullptr, nullptr, nullptr},
    {"CoverSenderEmail", 0x68030000, false, nullptr, nullptr, nullptr},
};

// Ordered as the Q_PROPERTY list, not as kMembers. Only FaxType ("Text") and SendCoverPage ("No")
// default to non-empty text.
const TamrelerPersisted kPersisted[] = {
    {"CoverDate", ""},           {"CoverSubject", ""},        {"CoverRecipientName", ""},
    {"CoverRecipientOrg", ""},   {"CoverSenderName", ""},     {"CoverSenderOrg", ""},
    {"FaxDescription", ""},      {"FaxNumberFrom", ""},       {"FaxNumberTo", ""},
    {"FaxType", "Text"},         {"FileName", ""},            {"text", ""},
    {"SendCoverPage", "No"},     {"ServerName", ""},          {"CoverText", ""},
    {"CoverRecipientPhone", ""}, {"CoverRecipientEmail", ""}, {"CoverSenderPhone", ""},
    {"CoverSenderEmail", ""},
};

const char *const kPages[] = {"General", "CoverPage", "About"};

} // namespace

std::span<const TamrelerMember> TamrelerMembers()
{
    return kMembers;
}

const TamrelerMember *FindTamrelerMember(const QString &name)
{
    // QString compared with QLatin1String is case-sensitive, so "servername" finds nothing.
    for (const TamrelerMember &m : kMembers)
        if (name == QLatin1String(m.name))
            return &m;
    return nullptr;
}

const TamrelerMember *FindTamrelerMember(qint32 dispatchId)
{
    for (const TamrelerMember &m : kMembers)
        if (m.dispatchId == dispatchId)
            return &m;
    return nullptr;
}

std::span<const TamrelerPersisted> TamrelerPersistedProperties()
{
    return kPersisted;
}

std::span<const char *const> TamrelerPropertyPages()
{
    return kPages;
}
