// The main window's menu bar with its recent-projects submenu, the pop-up
// menus, the toolbar and the keyboard shortcuts, all of which hand their
// command ids to the dispatcher.
#include "app/commands.h"
#include "base/messages.h"
#include "base/shell.h"
#include "base/ui.h"
#include "gtk/gtk_layer.h"

#include <gtk/gtk.h>
#include <map>
#include <vector>

namespace {

// The command id rides in the callback's user pointer, packed with GINT_TO_POINTER when the signal
// is connected and unpacked here; menu items and toolbar buttons share this handler.
void onCommand(GtkWidget*, gpointer id) { dispatchCommand(GPOINTER_TO_INT(id)); }

// Returning TRUE tells the accel group the key was handled, so it goes no further.
gboolean onAccel(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer id) {
    dispatchCommand(GPOINTER_TO_INT(id));
    return TRUE;
}

// The toolkit never activates an accelerator on a bare arrow key: the key
// would move the focus between the toolbar buttons or the list rows instead,
// and Left and Right would not turn the page. Such shortcuts are taken from
// the main window's key presses before the focused widget sees them.
struct BareKey {
    // The key value as gtk_accelerator_parse gives it.
    guint key;
    // The modifiers parsed with the key; a key press matches only when its masked state equals
    // this exactly.
    guint mods;
    int id;
};
// Filled by uiRegisterShortcuts in command-table order; mainKeyPress takes the first entry that
// matches, so for two rows with the same key and modifiers the earlier row wins.
std::vector<BareKey> bareKeys;

gboolean mainKeyPress(GtkWidget*, GdkEventKey* ev, gpointer) {
    // Only the toolkit's default modifier bits are compared, so lock keys such as Caps Lock do not
    // stop a match.
    const guint mods = ev->state & gtk_accelerator_get_default_mod_mask();
    for (const BareKey& b : bareKeys)
        if (b.key == ev->keyval && b.mods == mods) {
            dispatchCommand(b.id);
            // TRUE ends the key press here, so the focused widget never sees a key that ran a
            // command; FALSE lets every other key go on as usual.
            return TRUE;
        }
    return FALSE;
}

// A menu item showing its caption on the left and the shortcut suffix on the right.
GtkWidget* makeMenuItem(int id, const std::string& caption, const std::string& suffix) {
    GtkWidget* item = gtk_menu_item_new();
    GtkWidget* box = gtk_hbox_new(FALSE, 12);
    GtkWidget* left = gtk_label_new(caption.c_str());
    gtk_misc_set_alignment(GTK_MISC(left), 0.0f, 0.5f);
    gtk_box_pack_start(GTK_BOX(box), left, TRUE, TRUE, 0);
    std::string s = suffix;
    // A leading tab separates the shortcut from the caption and is dropped, so "\tCtrl+S" shows as
    // "Ctrl+S"; an empty suffix adds no right-hand label.
    if (!s.empty() && s[0] == '\t') s.erase(0, 1);
    if (!s.empty()) {
        GtkWidget* right = gtk_label_new(s.c_str());
        gtk_misc_set_alignment(GTK_MISC(right), 1.0f, 0.5f);
        // The shortcut label is made insensitive so it is drawn greyed, apart from the caption.
        gtk_widget_set_sensitive(right, FALSE);
        gtk_box_pack_end(GTK_BOX(box), right, FALSE, FALSE, 0);
    }
    gtk_container_add(GTK_CONTAINER(item), box);
    gtkConnect(item, sigActivate, onCommand, GINT_TO_POINTER(id));
    // These maps are how the uiSetMenuItem functions find an item by command id; an item built
    // later for the same id, such as one in a pop-up menu, replaces the earlier entry.
    gtk.menuItems[id] = item;
    gtk.menuCaptionLabels[id] = left;
    return item;
}

// There are always five slots with ids cmdRecent1 to cmdRecent1 + 4; with two recent entries,
// slots three to five get empty captions and are disabled, and entries past the fifth are not
// shown.
GtkWidget* recentSubmenu(const std::vector<RecentItem>& recent) {
    GtkWidget* sub = gtk_menu_item_new_with_label(lang(Text::MenuRecentProjects).c_str());
    GtkWidget* subMenu = gtk_menu_new();
    for (int k = 1; k <= 5; ++k) {
        const RecentItem* r = size_t(k) <= recent.size() ? &recent[size_t(k - 1)] : nullptr;
        GtkWidget* mi = makeMenuItem(cmdRecent1 + k - 1, r ? r->caption : std::string(), "");
        gtk_widget_set_sensitive(mi, r && r->enabled);
        gtk_menu_shell_append(GTK_MENU_SHELL(subMenu), mi);
    }
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(sub), subMenu);
    return sub;
}

// cmdNone is tested before the row, so a separator needs no table row; pop-ups pass a null recent
// list, so cmdRecent1 there becomes an ordinary item.
GtkWidget* buildMenu(const std::vector<CommandId>& items, const std::vector<RecentItem>* recent) {
    GtkWidget* menu = gtk_menu_new();
    for (CommandId id : items) {
        const CommandRow* row = commandRow(id);
        if (id == cmdNone) {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        } else if (!row) {
            continue;  // the table test keeps every laid-out id in the table
        } else if (id == cmdRecent1 && recent) {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), recentSubmenu(*recent));
        } else {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), makeMenuItem(id, lang(row->caption), captionSuffix(*row)));
        }
    }
    return menu;
}

}  // namespace

// Each top-level menu is titled from the language file, or from its literal title when the layout
// leaves the text id at its default value; the bar is packed into gtk.vbox, which must already
// exist.
bool uiBuildMenuBar(const std::vector<RecentItem>& recent) {
    gtk.menuBar = gtk_menu_bar_new();
    if (!gtk.menuBar) return false;
    for (const MenuLayout& m : menuBarLayout()) {
        std::string title = m.title != Text{} ? lang(m.title) : std::string(m.literalTitle);
        GtkWidget* top = gtk_menu_item_new_with_label(title.c_str());
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), buildMenu(m.items, &recent));
        gtk_menu_shell_append(GTK_MENU_SHELL(gtk.menuBar), top);
    }
    gtk_box_pack_start(GTK_BOX(gtk.vbox), gtk.menuBar, FALSE, FALSE, 0);
    return true;
}

bool uiBuildPopupMenus() {
    // Pop-ups are stored in layout order, which is the order of the PopupMenu values that
    // uiShowPopupMenu uses as indexes.
    for (const std::vector<CommandId>& p : popupLayouts()) {
        GtkWidget* m = buildMenu(p, nullptr);
        if (!m) return false;
        gtk_widget_show_all(m);
        gtk.popups.push_back(m);
    }
    return true;
}

bool uiBuildToolbar() {
    GtkWidget* tb = gtk_toolbar_new();
    if (!tb) return false;
    gtk_toolbar_set_style(GTK_TOOLBAR(tb), GTK_TOOLBAR_ICONS);
    std::map<int, GtkWidget*> buttons;
    for (CommandId id : toolbarLayout()) {
        const CommandRow* b = commandRow(id);
        GtkToolItem* item;
        // Any laid-out id without a table row becomes a separator and gets no tooltip, handler or
        // map entry.
        if (!b) {
            item = gtk_separator_tool_item_new();
        } else if (*b->stock) {
            item = gtk_tool_button_new_from_stock(b->stock);
        } else {
            // The picture name is a bare file name: "open" becomes the images folder plus
            // "open.png".
            std::string path = shell.imagesFolder + b->picture + ".png";
            GdkPixbuf* pb = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
            // The toolbar pictures are fixed images like the others: one that
            // cannot be loaded ends the program, naming the file.
            if (!pb) fatalImageLoad(path);
            GtkWidget* img = gtk_image_new_from_pixbuf(pb);
            // The image widget holds its own reference to the pixbuf, so the one from loading is
            // released.
            g_object_unref(pb);
            item = gtk_tool_button_new(img, nullptr);
        }
        if (b) {
            gtk_widget_set_tooltip_text(GTK_WIDGET(item), lang(b->tooltip).c_str());
            gtkConnect(GTK_WIDGET(item), sigClicked, onCommand, GINT_TO_POINTER(int(id)));
            buttons[id] = GTK_WIDGET(item);
        }
        // Position -1 appends, so buttons appear in layout order.
        gtk_toolbar_insert(GTK_TOOLBAR(tb), item, -1);
    }
    gtk.toolbar = tb;
    gtk.toolButtons = buttons;
    gtk_box_pack_start(GTK_BOX(gtk.vbox), tb, FALSE, FALSE, 0);
    return true;
}

// Each call appends to bareKeys. A row whose accelerator cannot be parsed (key 0) is skipped; a
// key the toolkit would not take as an accelerator goes to bareKeys.
void uiRegisterShortcuts() {
    for (const CommandRow& r : commandTable()) {
        const std::string accelerator = acceleratorOf(r);
        if (accelerator.empty()) continue;
        guint key = 0;
        GdkModifierType mods = GdkModifierType(0);
        gtk_accelerator_parse(accelerator.c_str(), &key, &mods);
        if (!key) continue;
        if (!gtk_accelerator_valid(key, mods)) {
            bareKeys.push_back({key, guint(mods), int(r.id)});
            continue;
        }
        GClosure* c = gtkAccelClosure(onAccel, GINT_TO_POINTER(int(r.id)));
        gtk_accel_group_connect(gtk.accel, key, mods, GtkAccelFlags(0), c);
    }
    // The key-press handler is connected only when at least one bare key exists.
    if (!bareKeys.empty()) gtkConnect(gtk.main, sigKeyPress, mainKeyPress);
}

void uiSetMenuItemEnabled(CommandId id, bool enabled) {
    auto it = gtk.menuItems.find(id);
    // An id with no registered item is ignored.
    if (it != gtk.menuItems.end()) gtk_widget_set_sensitive(it->second, enabled);
}

void uiSetToolButtonEnabled(CommandId id, bool enabled) {
    auto it = gtk.toolButtons.find(id);
    if (it != gtk.toolButtons.end()) gtk_widget_set_sensitive(it->second, enabled);
}

void uiSetMenuItemCaption(CommandId id, const std::string& caption) {
    auto it = gtk.menuCaptionLabels.find(id);
    // Only the caption label changes; the shortcut label on the right stays as built.
    if (it != gtk.menuCaptionLabels.end()) gtk_label_set_text(GTK_LABEL(it->second), caption.c_str());
}

void uiShowPopupMenu(PopupMenu which) {
    const size_t i = size_t(which);
    if (i >= gtk.popups.size()) return;
    // Button 3 is the right mouse button; the current event's time ties the pop-up to the click
    // that opened it.
    gtk_menu_popup(GTK_MENU(gtk.popups[i]), nullptr, nullptr, nullptr, nullptr, 3, gtk_get_current_event_time());
}
