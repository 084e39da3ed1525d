#include "model/model.h"

#include "base/resets.h"
#include <algorithm>
#include <charconv>
#include <cstring>

std::array<ProjectRecord, slotCount + 1> projectSlots;
std::array<ElementList, slotCount + 1> elementLists;
std::array<int32_t, slotCount + 1> modifiedFlags{};
int32_t activeSlot = 0;
int32_t openProjectCount = 0;

int32_t hitMapCells[hitMapHeight][hitMapWidth];
int32_t textMask[textMaskHeight][textMaskWidth];

static int32_t activeIndex() {
    return (activeSlot >= 1 && activeSlot <= slotCount) ? activeSlot : 0;
}

ProjectRecord& activeRecord() { return projectSlots[size_t(activeIndex())]; }
ElementList& activeList() { return elementLists[size_t(activeIndex())]; }

int32_t pageNumberValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > 2147483648LL) v = 2147483648LL;  // saturate; clamped below
    }
    if (negative) v = -v;
    return int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

bool pageMatches(int32_t page, const std::string& currentPage) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, page);
    size_t n = size_t(r.ptr - buf);
    return currentPage.size() == n && std::memcmp(currentPage.data(), buf, n) == 0;
}

PageKey pageKeyOf(const std::string& currentPage) {
    PageKey key;
    int32_t value = 0;
    const char* first = currentPage.data();
    const char* last = first + currentPage.size();
    auto parsed = std::from_chars(first, last, value);
    // Only a text that is some page's own decimal text can match: "02", "+2"
    // or " 2" match no page.
    if (parsed.ec == std::errc() && parsed.ptr == last && pageMatches(value, currentPage)) {
        key.any = true;
        key.page = value;
    }
    return key;
}

static inline unsigned char lowerAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool catalogNameLess(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = lowerAscii(static_cast<unsigned char>(a[i]));
        unsigned char cb = lowerAscii(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

static bool byCatalogName(const DrawingElement& a, const DrawingElement& b) {
    return catalogNameLess(a.catalogName, b.catalogName);
}

int32_t insertElement(const std::string& catalogName, const std::string& kind, int32_t variant,
                      int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& snapStep,
                      const std::string& formOrText, const std::string& styleOrFont,
                      const std::string& sizeOrLibrary, size_t replacing) {
    if (activeIndex() == 0) return 0;
    ElementList& list = activeList();
    const int32_t page = pageNumberValue(activeRecord().currentPage);
    if (replacing >= list.size()) replacing = noElement;

    // Smallest number >= 1 not used on this page: only numbers up to the
    // count of the page's elements can be taken, so a flag table of that size
    // decides it in one pass.
    std::vector<char> used;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].page == page && i != replacing) used.push_back(0);
    for (size_t i = 0; i < list.size(); ++i) {
        const DrawingElement& e = list[i];
        if (e.page == page && i != replacing && e.number >= 1 && size_t(e.number) <= used.size())
            used[size_t(e.number) - 1] = 1;
    }
    int32_t number = 1;
    while (size_t(number) <= used.size() && used[size_t(number) - 1]) ++number;

    DrawingElement e;
    e.page = page;
    e.number = number;
    e.catalogName = catalogName;
    e.kind = kind;
    e.variant = variant;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
    e.snapStep = snapStep;
    e.formOrText = formOrText;
    e.styleOrFont = styleOrFont;
    e.sizeOrLibrary = sizeOrLibrary;

    // A stable sort of (list + new element) puts the new element after every
    // element of an equal or smaller name. When the list is already in order
    // (the usual case, every insert keeps it so) that place is found by binary
    // search; a list loaded unsorted from a file gets the full stable sort.
    const bool sorted = std::is_sorted(list.begin(), list.end(), byCatalogName);
    if (replacing != noElement) {
        if (!sorted) {
            list.erase(list.begin() + std::ptrdiff_t(replacing));
        } else {
            // The elements up to `at` hold a name <= the new one; without the
            // replaced element the new one's place is one less when the
            // replaced element is among them. Only the elements between the
            // two places move, none at all when the name stays.
            const size_t at = size_t(std::upper_bound(list.begin(), list.end(), e, byCatalogName) - list.begin());
            const size_t to = at - (replacing < at ? 1 : 0);
            list[replacing] = std::move(e);
            const auto first = list.begin();
            if (to > replacing)
                std::rotate(first + std::ptrdiff_t(replacing), first + std::ptrdiff_t(replacing) + 1,
                            first + std::ptrdiff_t(to) + 1);
            else if (to < replacing)
                std::rotate(first + std::ptrdiff_t(to), first + std::ptrdiff_t(replacing),
                            first + std::ptrdiff_t(replacing) + 1);
            return number;
        }
    }
    if (sorted) {
        auto at = std::upper_bound(list.begin(), list.end(), e, byCatalogName);
        list.insert(at, std::move(e));
    } else {
        list.push_back(std::move(e));
        std::stable_sort(list.begin(), list.end(), byCatalogName);
    }
    return number;
}

void renumberPage() {
    const std::string& current = activeRecord().currentPage;
    int32_t counter = 0;
    for (DrawingElement& e : activeList())
        if (pageMatches(e.page, current)) e.number = ++counter;
}

// n cells from p on set to `number`, two at a time: the plain loop stays one
// four-byte store per cell, and row runs are the bulk of a redraw's hit cells.
static inline void fillCells(int32_t* p, long long n, int32_t number) {
    const uint64_t pair = uint64_t(uint32_t(number)) * 0x0000000100000001ULL;
    long long i = 0;
    for (; i + 4 <= n; i += 4) {
        std::memcpy(p + i, &pair, 8);
        std::memcpy(p + i + 2, &pair, 8);
    }
    for (; i < n; ++i) p[i] = number;
}

void hitMapSetBox(long long xa, long long ya, long long xb, long long yb, int32_t number) {
    long long x0 = std::max(std::min(xa, xb), 1LL), x1 = std::min(std::max(xa, xb), (long long)hitMapWidth - 2);
    long long y0 = std::max(std::min(ya, yb), 1LL), y1 = std::min(std::max(ya, yb), (long long)hitMapHeight - 2);
    if (x0 > x1 || y0 > y1) return;
    if (x0 == x1) {  // a column: one cell per row
        for (long long y = y0; y <= y1; ++y) hitMapCells[y][x0] = number;
        return;
    }
    for (long long y = y0; y <= y1; ++y) fillCells(&hitMapCells[y][x0], x1 - x0 + 1, number);
}

void clearHitMap() { std::memset(hitMapCells, 0, sizeof hitMapCells); }

void resetModel() {
    for (ProjectRecord& r : projectSlots) r = ProjectRecord{};
    for (ElementList& l : elementLists) l.clear();
    modifiedFlags.fill(0);
    activeSlot = 0;
    openProjectCount = 0;
    clearHitMap();
    std::memset(textMask, 0, sizeof textMask);
}

namespace {
[[maybe_unused]] const bool modelResetRegistered = registerReset("model", resetModel);
}
