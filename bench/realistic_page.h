// A page as drafters draw them: the star-delta starter of a motor on two
// pages, the power circuit on page 1 and the control circuit on page 2, about
// 75 elements each (symbols, the wires between them, junction points, labels
// and a dashed frame around the cabinet's parts). Built in the dense page's
// copy of the program folder, so both share one set of symbol files.
#pragma once
#include "dense_page.h"
#include "model/model.h"

#include <string>

// Both pages of the project in one list, page 1's elements first and page 2's after them, so the
// first pageOneCount entries are exactly page 1; the count is set once page 1's builders have run.
struct RealisticProject {
    ElementList elements;
    size_t pageOneCount = 0;
};

// Built on the first call into a function-local static, and detected as built by a non-empty list,
// so later calls return the same list unchanged. Each helper lambda below appends one element, so
// the order of the calls is the order of the list.
inline const RealisticProject& realisticProject() {
    static RealisticProject project;
    if (!project.elements.empty()) return project;
    ElementList& list = project.elements;
    // The two strings are stored as given, kind first and catalogName second. Every symbol carries
    // "original" in sizeOrLibrary, and its variant defaults to 1.
    auto symbol = [&](int page, const char* kind, const char* name, int x, int y, int variant = 1) {
        DrawingElement e;
        e.page = page;
        e.kind = kind;
        e.catalogName = name;
        e.variant = variant;
        e.x1 = x;
        e.y1 = y;
        e.sizeOrLibrary = "original";
        list.push_back(e);
    };
    // The form follows from the endpoints: "gerade" when x or y stays equal, "schraeg" otherwise.
    // For example, wire(1, 60, 60, 840, 60) keeps y at 60 and becomes "gerade". The style defaults
    // to the solid "Linie".
    auto wire = [&](int page, int x1, int y1, int x2, int y2, const char* style = "Linie") {
        DrawingElement e;
        e.page = page;
        e.kind = e.catalogName = "Linie";
        e.formOrText = x1 == x2 || y1 == y2 ? "gerade" : "schraeg";
        e.styleOrFont = style;
        e.x1 = x1; e.y1 = y1; e.x2 = x2; e.y2 = y2;
        list.push_back(e);
    };
    // The junction given at (x, y) is stored one pixel up and to the left; dot(1, 130, 60), for
    // instance, is stored at (129, 59).
    auto dot = [&](int page, int x, int y) {
        DrawingElement e;
        e.page = page;
        e.kind = e.catalogName = "Punkt";
        e.x1 = x - 1; e.y1 = y - 1;
        list.push_back(e);
    };
    // Variant 2 marks vertical text and 1 horizontal, as in the dense page. The font is always
    // DejaVu Sans, and the size is written as a decimal string, 9 unless given.
    auto label = [&](int page, const std::string& text, int x, int y, bool vertical = false, int size = 9) {
        DrawingElement e;
        e.page = page;
        e.kind = e.catalogName = "Text";
        e.variant = vertical ? 2 : 1;
        e.formOrText = text;
        e.styleOrFont = "DejaVu Sans";
        e.sizeOrLibrary = std::to_string(size);
        e.x1 = x; e.y1 = y;
        list.push_back(e);
    };
    // Frames are always "gerade" rectangles in the dashed "StrichStrich" style.
    auto frame = [&](int page, int x1, int y1, int x2, int y2) {
        DrawingElement e;
        e.page = page;
        e.kind = e.catalogName = "Rechteck";
        e.formOrText = "gerade";
        e.styleOrFont = "StrichStrich";
        e.x1 = x1; e.y1 = y1; e.x2 = x2; e.y2 = y2;
        list.push_back(e);
    };

    // Page 1: supply, main switch, fuses, the three contactors, overload
    // relay and the motor with its six terminals.
    const int phases[3] = {60, 80, 100};
    // Each pass places phase i's supply symbol 10 pixels above its bus line, draws the line from x
    // 60 to 840 and labels it at the right. char('1' + i) gives '1', '2' or '3'.
    const char* supply[] = {"leiter_l1", "leiter_l2", "leiter_l3"};
    for (int i = 0; i < 3; ++i) {
        symbol(1, supply[i], "Leiter", 20, phases[i] - 10);
        wire(1, 60, phases[i], 840, phases[i]);
        label(1, std::string("L") + char('1' + i), 845, phases[i] - 7);
    }
    // The protective conductor is outside the phases array: its symbol sits at y 110 and its line
    // runs at y 120.
    symbol(1, "leiter_pe", "Schutzleiter", 20, 110);
    wire(1, 60, 120, 840, 120);
    label(1, "PE", 845, 113);
    symbol(1, "hauptschalter_3polig", "Hauptschalter", 120, 140);
    label(1, "-Q1", 195, 150);
    symbol(1, "sicherung_3polig", "Sicherung", 120, 200);
    label(1, "-F1 3x16A", 185, 210);
    // Each phase drops at x 130, 150 or 170 from its bus line, with a dot at the crossing. The
    // gaps between y 140 and 181 and between 200 and 241 are left for the switch and fuse bodies
    // placed at y 140 and 200.
    for (int i = 0; i < 3; ++i) {
        const int x = 130 + 20 * i;
        dot(1, x, phases[i]);
        wire(1, x, phases[i], x, 140);
        wire(1, x, 181, x, 200);
        wire(1, x, 241, x, 270);
    }
    // Three distribution lines at y 270, 280 and 290 continue the three drops to x 650.
    wire(1, 130, 270, 650, 270);
    wire(1, 150, 280, 650, 280);
    wire(1, 170, 290, 650, 290);
    const char* contactors[] = {"-K1 Netz", "-K2 Stern", "-K3 Dreieck"};
    // Contactors sit at x 260, 410 and 560. Pole i taps distribution line i at x + 10 + 20·i and y
    // 270 + 10·i; for k = 0 and i = 2 that is (290, 290).
    for (int k = 0; k < 3; ++k) {
        const int x = 260 + 150 * k;
        symbol(1, "schuetz_hauptkontakte", "Schuetz", x, 320);
        label(1, contactors[k], x + 65, 330);
        for (int i = 0; i < 3; ++i) {
            dot(1, x + 10 + 20 * i, 270 + 10 * i);
            wire(1, x + 10 + 20 * i, 270 + 10 * i, x + 10 + 20 * i, 320);
            wire(1, x + 10 + 20 * i, 361, x + 10 + 20 * i, 390);
        }
    }
    symbol(1, "ueberlastrelais", "Motorschutz", 260, 400);
    label(1, "-F2 11A", 325, 410);
    symbol(1, "motor_stern_dreieck", "Motor", 560, 470);
    label(1, "-M1 7,5 kW", 625, 490, false, 10);
    label(1, "U1 V1 W1", 540, 450, false, 7);
    label(1, "W2 U2 V2", 640, 450, false, 7);
    // Each pass leads one relay output from y 441 down to its own height 460 + 10·i, across to
    // motor terminal 570 + 20·i and down to the motor at 470. It also draws the outputs of the
    // second and third contactors from 361 down to 380.
    for (int i = 0; i < 3; ++i) {
        wire(1, 270 + 20 * i, 441, 270 + 20 * i, 460 + 10 * i);
        wire(1, 270 + 20 * i, 460 + 10 * i, 570 + 20 * i, 460 + 10 * i);
        wire(1, 570 + 20 * i, 460 + 10 * i, 570 + 20 * i, 470);
        wire(1, 420 + 20 * i, 361, 420 + 20 * i, 380);
        wire(1, 570 + 20 * i, 361, 570 + 20 * i, 380);
    }
    wire(1, 420, 380, 460, 380);
    wire(1, 440, 380, 460, 380);
    dot(1, 440, 380);
    wire(1, 570, 380, 700, 380);
    wire(1, 700, 380, 700, 531, "Linie");
    wire(1, 560, 531, 700, 531);
    wire(1, 820, 120, 820, 500);
    wire(1, 620, 500, 820, 500);
    dot(1, 820, 120);
    frame(1, 110, 130, 760, 450);
    label(1, "Schaltschrank =A1", 115, 433, false, 8);
    label(1, "Hauptstromkreis", 20, 545, false, 12);
    label(1, "-X1", 730, 440, true, 8);
    // Everything appended up to here belongs to page 1.
    project.pageOneCount = list.size();

    // Page 2: control voltage, emergency stop, start and stop buttons, the
    // three coils with their latching and interlocking contacts, the timer
    // relay that switches from star to delta, and the pilot lamps.
    symbol(2, "sicherung", "Sicherung", 40, 40);
    label(2, "-F3 2A", 90, 45);
    wire(2, 60, 30, 820, 30);
    wire(2, 60, 30, 60, 40);
    wire(2, 60, 61, 60, 80);
    label(2, "L1", 30, 23);
    symbol(2, "ueberlastrelais_oeffner", "Motorschutz", 40, 80);
    label(2, "-F2", 90, 90);
    wire(2, 60, 121, 60, 140);
    symbol(2, "not_aus", "Not-Aus", 40, 140);
    label(2, "-S0", 90, 150);
    wire(2, 60, 171, 60, 190);
    symbol(2, "taster_oeffner", "Taster", 40, 190);
    label(2, "-S1 Aus", 90, 200);
    wire(2, 60, 221, 60, 250);
    wire(2, 60, 250, 620, 250);
    symbol(2, "taster_schliesser", "Taster", 40, 260);
    label(2, "-S2 Ein", 90, 270);
    symbol(2, "schuetz_hilfsschliesser", "Hilfskontakt", 140, 255);
    label(2, "-K1", 185, 265);
    wire(2, 60, 250, 60, 260);
    wire(2, 160, 250, 160, 255);
    wire(2, 60, 291, 60, 320);
    wire(2, 160, 296, 160, 320);
    wire(2, 60, 320, 160, 320);
    dot(2, 60, 250);
    dot(2, 160, 250);
    // The four coils stand at coilX. c == 1 is the timer relay. For c > 0, a contact placed
    // between y 340 and 381 is fed from the y-320 line, while the first coil is wired straight
    // from 320 to 420. The contact labels map c = 1, 2, 3 to "-K2", "-K3" and "-K4T".
    const char* coilNames[] = {"-K1", "-K4T", "-K2", "-K3"};
    const int coilX[] = {60, 260, 420, 600};
    for (int c = 0; c < 4; ++c) {
        const int x = coilX[c];
        symbol(2, c == 1 ? "zeitrelais_ansprechverzoegert" : "relaisspule", "Spule", x - 20, 420);
        label(2, coilNames[c], x + 25, 430);
        wire(2, x, 461, x, 530);
        dot(2, x, 530);
        if (c > 0) {
            dot(2, x, 320);
            wire(2, x, 320, x, 340);
            symbol(2, c == 3 ? "schliesser_ansprechverzoegert" : "schuetz_hilfsoeffner", "Hilfskontakt", x - 20, 340);
            label(2, c == 3 ? "-K4T" : (c == 2 ? "-K3" : "-K2"), x + 25, 350);
            wire(2, x, 381, x, 420);
        } else {
            wire(2, x, 320, x, 420);
        }
    }
    wire(2, 60, 320, 600, 320);
    wire(2, 40, 530, 820, 530);
    label(2, "N", 30, 523);
    symbol(2, "meldeleuchte_gruen", "Meldeleuchte", 700, 420);
    label(2, "-H1 Betrieb", 745, 430, false, 8);
    symbol(2, "meldeleuchte_rot", "Meldeleuchte", 760, 340);
    label(2, "-H2 Stoerung", 760, 385, false, 8);
    symbol(2, "schuetz_hilfsschliesser", "Hilfskontakt", 700, 250);
    wire(2, 720, 30, 720, 250);
    wire(2, 720, 291, 720, 420);
    wire(2, 720, 461, 720, 530);
    wire(2, 780, 30, 780, 340);
    wire(2, 780, 381, 780, 530);
    dot(2, 720, 30);
    dot(2, 780, 30);
    dot(2, 720, 530);
    dot(2, 780, 530);
    // Six terminals at x 250, 290 … 450, each with a vertical label "X2:1" to "X2:6" 15 pixels
    // above it.
    for (int t = 0; t < 6; ++t) {
        symbol(2, "klemme", "Klemme", 250 + 40 * t, 545);
        label(2, "X2:" + std::to_string(t + 1), 250 + 40 * t, 530, true, 7);
    }
    frame(2, 20, 10, 860, 565);
    label(2, "Steuerstromkreis Stern-Dreieck", 300, 40, false, 12);
    label(2, "Umschaltzeit 6 s", 240, 470, false, 8);
    return project;
}

// The two-page project as the active project's list, page `page` shown.
inline void installRealisticProject(int page) {
    // densePage() comes first so that the shell, the model and slot 1 are installed and the copied
    // program folder with its symbol files exists. Only then is the list swapped for this project;
    // this call draws nothing.
    densePage();
    activeList() = realisticProject().elements;
    projectSlots[1].currentPage = std::to_string(page);
    projectSlots[1].pageCount = "2";
}
