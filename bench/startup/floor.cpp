// The floor of the editor's start: a bare GTK+ 2 program that builds the
// kinds of widgets the editor's main window has, in about its numbers (a
// menu bar of eight menus with accelerators, a toolbar of stock and picture
// buttons with tooltips, the 881 x 575 page as a canvas image, two lists of
// rows in scrolled windows beside it, a status bar of two framed fields),
// shows the window and runs its loop. Timed by idle_probe from the window's
// showing to the loop's first idle, as the editor is.
#include <gtk/gtk.h>

#include <string>

namespace {

// Indexed by toolbar slot number: a slot below 12 that is not a separator takes stockIcons[i].
const char* const stockIcons[] = {GTK_STOCK_NEW,  GTK_STOCK_OPEN,  GTK_STOCK_SAVE,       GTK_STOCK_CUT,
                                  GTK_STOCK_COPY, GTK_STOCK_PASTE, GTK_STOCK_DELETE,     GTK_STOCK_UNDO,
                                  GTK_STOCK_REDO, GTK_STOCK_PROPERTIES, GTK_STOCK_PRINT, GTK_STOCK_HELP};

// Eight menus of ten items each, all registered with the window's accel group. Items 0–2 get Ctrl
// and items 3–5 get Alt, with the key 'a' + 3·m + i % 3. For m = 2 and i = 4 that is 'h' with Alt,
// and the highest key reached, at m = 7, is 'x'.
GtkWidget* menuBar(GtkAccelGroup* accel) {
    GtkWidget* bar = gtk_menu_bar_new();
    for (int m = 0; m < 8; ++m) {
        GtkWidget* menu = gtk_menu_new();
        gtk_menu_set_accel_group(GTK_MENU(menu), accel);
        for (int i = 0; i < 10; ++i) {
            const std::string caption = "Eintrag " + std::to_string(m) + "." + std::to_string(i);
            GtkWidget* item = gtk_menu_item_new_with_label(caption.c_str());
            if (i < 6) gtk_widget_add_accelerator(item, "activate", accel, guint('a' + m * 3 + i % 3),
                                                  i < 3 ? GDK_CONTROL_MASK : GDK_MOD1_MASK, GTK_ACCEL_VISIBLE);
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        }
        GtkWidget* top = gtk_menu_item_new_with_label(("Menue " + std::to_string(m)).c_str());
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
    }
    return bar;
}

// Of the 28 slots, those with i % 7 == 6 (6, 13, 20 and 27) are separators, which leaves 24
// buttons, shown as icons only.
GtkWidget* toolbar() {
    GtkWidget* bar = gtk_toolbar_new();
    gtk_toolbar_set_style(GTK_TOOLBAR(bar), GTK_TOOLBAR_ICONS);
    for (int i = 0; i < 28; ++i) {
        GtkToolItem* item;
        if (i % 7 == 6) {
            item = gtk_separator_tool_item_new();
        } else if (i < 12) {
            item = gtk_tool_button_new_from_stock(stockIcons[i]);
        } else {
            // A picture button: 24 x 24 pixels of a colour of its own.
            GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 24, 24);
            // The colour grows by 0x01020300 per slot without a carry between bytes up to slot 27;
            // slot 12 gives 0x2C588400. The low byte is alpha, which a pixbuf without alpha
            // ignores.
            gdk_pixbuf_fill(pb, 0x20406000u + guint32(i) * 0x01020300u);
            GtkWidget* img = gtk_image_new_from_pixbuf(pb);
            // The image holds its own reference to the pixbuf, so dropping this one leaves the
            // image as its owner.
            g_object_unref(pb);
            item = gtk_tool_button_new(img, nullptr);
        }
        // Separators get no tooltip.
        if (!GTK_IS_SEPARATOR_TOOL_ITEM(item))
            gtk_widget_set_tooltip_text(GTK_WIDGET(item), ("Werkzeug " + std::to_string(i)).c_str());
        gtk_toolbar_insert(GTK_TOOLBAR(bar), item, -1);
    }
    return bar;
}

// A one-column list of "Zeile n" rows with its headers hidden. The view keeps its own reference to
// the store, so the unref below leaves the view as the store's owner. The list scrolls vertically
// only.
GtkWidget* list(int rows) {
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    for (int i = 0; i < rows; ++i) {
        GtkTreeIter it;
        gtk_list_store_append(store, &it);
        gtk_list_store_set(store, &it, 0, ("Zeile " + std::to_string(i)).c_str(), -1);
    }
    GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", gtk_cell_renderer_text_new(), "text", 0,
                                                NULL);
    gtk_widget_set_has_tooltip(view, TRUE);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    return scrolled;
}

// Two framed, empty labels 120 and 750 pixels wide.
GtkWidget* statusBar() {
    GtkWidget* box = gtk_hbox_new(FALSE, 2);
    for (int width : {120, 750}) {
        GtkWidget* frame = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
        gtk_widget_set_size_request(frame, width, -1);
        gtk_container_add(GTK_CONTAINER(frame), gtk_label_new(""));
        gtk_box_pack_start(GTK_BOX(box), frame, FALSE, FALSE, 0);
    }
    return box;
}

}  // namespace

// Returns 1 when GTK cannot open a display. The window has a fixed size of 1020 × 670, and its
// close event ends the loop. The page is a white 881 × 575 pixbuf, and the side column is placed
// at absolute positions from x 885 in a GtkFixed.
int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Boden");
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_widget_set_size_request(window, 1020, 670);
    g_signal_connect(window, "delete-event", G_CALLBACK(gtk_main_quit), nullptr);
    GtkAccelGroup* accel = gtk_accel_group_new();
    gtk_window_add_accel_group(GTK_WINDOW(window), accel);
    GtkWidget* vbox = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), vbox);
    gtk_box_pack_start(GTK_BOX(vbox), menuBar(accel), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(vbox), toolbar(), FALSE, FALSE, 0);

    GtkWidget* area = gtk_fixed_new();
    GdkPixbuf* page = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 881, 575);
    gdk_pixbuf_fill(page, 0xFFFFFF00u);
    GtkWidget* canvas = gtk_image_new_from_pixbuf(page);
    g_object_unref(page);
    gtk_fixed_put(GTK_FIXED(area), canvas, 0, 0);
    GtkWidget* caption = gtk_label_new("Offene Projekte");
    gtk_widget_set_size_request(caption, 133, 25);
    gtk_fixed_put(GTK_FIXED(area), caption, 885, 10);
    GtkWidget* projects = list(5);
    gtk_widget_set_size_request(projects, 133, 120);
    gtk_fixed_put(GTK_FIXED(area), projects, 885, 40);
    GtkWidget* favourites = list(30);
    gtk_widget_set_size_request(favourites, 133, 340);
    gtk_fixed_put(GTK_FIXED(area), favourites, 885, 225);
    gtk_box_pack_start(GTK_BOX(vbox), area, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(vbox), statusBar(), FALSE, FALSE, 0);

    gtk_widget_show_all(window);
    gtk_window_present(GTK_WINDOW(window));
    // Returns only after the close event has called gtk_main_quit.
    gtk_main();
    return 0;
}
