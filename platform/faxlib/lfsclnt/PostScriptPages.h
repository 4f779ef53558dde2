#pragma once
// Renders what a fax job sends as PostScript page sets, the form the fax server takes documents
// in. Text is 8-bit (Latin-1): each byte is one character, shown with a Latin-1 encoded Courier.

#include <string>
#include <string_view>

namespace lfsclnt {

// One party of a cover page; empty fields are left out.
struct CoverParty
{
    std::string name, organization, voice, fax, email;
};

struct CoverPage
{
    CoverParty sender, recipient;
    std::string subject, date;
};

// Text pages: lines break at LF (CR LF counts once), a form feed ends its page (one at the very
// end adds no blank page), tabs stop every eight columns, long lines wrap. An empty text gives
// one blank page.
std::string renderTextPages(std::string_view text);

// One cover page (more when the cover text runs long).
std::string renderCoverPage(const CoverPage &cover, std::string_view coverText);

} // namespace lfsclnt
