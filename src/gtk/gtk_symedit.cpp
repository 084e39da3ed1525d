// The symbol editor's window: menu bar, tool buttons, the enlarged view, the
// variants strip and a status line; and its catalogue folder chooser.
// Passive: it paints the pictures the editor hands it and hands clicks,
// motions, keys and commands back.
#include "base/shell.h"
#include "base/ui.h"
#include "gtk/gtk_layer.h"
#include "symedit/symbol_editor.h"

#include <algorithm>
#include <gtk/gtk.h>

namespace {

// Holds the editor window's widgets and what they currently show, in the single instance below.
// Every pointer stays nullptr until uiOpenEditorWindow has built the window, so the uiShow and
// uiSet functions called before that return without doing anything.
struct EditorWidgets {
    GtkWidget* window = nullptr;
    GtkWidget* view = nullptr;
    GtkWidget* strip = nullptr;
    GtkWidget* status = nullptr;
    // Tool buttons keyed by their command id, so uiSetEditorTool can find a button from the
    // command the editor reports as chosen.
    std::map<int, GtkWidget*> toolButtons;
    // Each button's caption without the chosen mark, so the mark can be added to or dropped from
    // the caption without building on an already marked label.
    std::map<int, std::string> toolCaptions;
    // Points at the raster the editor handed to uiShowEditorView and is not a copy. paintRaster
    // reads it on every expose, so the caller's raster must stay alive and unmoved until another
    // one is shown.
    const Raster* viewShown = nullptr;
    const Raster* stripShown = nullptr;
    // Set by viewPress when the press is the toolkit's double-press event. viewRelease swallows
    // the one release that follows it.
    bool releaseEndsDoubleClick = false;
};
// There is one instance for the whole file, so there is only ever one editor window and one set of
// shown pictures.
EditorWidgets editor;

// Buttons are placed 4 pixels in and are 8 pixels narrower than this. With 150 they are 142 wide
// at x = 4, before buildToolColumn widens them to fit their labels.
inline constexpr int toolColumnWidth = 150;
// The chosen tool's button caption carries this mark in front.
inline constexpr const char* chosenMark = "\u25B6 ";

// Copies to the screen only the part of the picture that lies inside the exposed area, reading
// packed RGB rows of width * 3 bytes. For a 200×100 raster and an exposed area at (150,50) of size
// 100×100, the clip is (150,50) of size 50×50, and the copy starts at pixel (150,50) with a row
// stride of 600. Returning TRUE ends handling of the expose; a null or empty raster paints
// nothing.
gboolean paintRaster(GtkWidget* w, GdkEventExpose* ev, const Raster** shown) {
    const Raster* r = *shown;
    if (!r || r->empty()) return TRUE;
    GdkRectangle pic = {0, 0, r->width, r->height}, clip;
    if (!gdk_rectangle_intersect(&ev->area, &pic, &clip)) return TRUE;
    gdk_draw_rgb_image(w->window, w->style->fg_gc[GTK_STATE_NORMAL], clip.x, clip.y, clip.width, clip.height,
                       GDK_RGB_DITHER_NONE, const_cast<guchar*>(r->at(clip.x, clip.y)), r->width * 3);
    return TRUE;
}

// Hands the pointer position in the view's own pixels to the editor, cut to whole pixels.
gboolean viewMotion(GtkWidget*, GdkEventMotion* m, gpointer) {
    editorPointer(int(m->x), int(m->y));
    return TRUE;
}

// Reports (-1,-1) when the pointer leaves the view, so the editor sees it as off the picture.
gboolean viewLeave(GtkWidget*, GdkEventCrossing*, gpointer) {
    editorPointer(-1, -1);
    return TRUE;
}

gboolean viewPress(GtkWidget*, GdkEventButton* ev, gpointer) {
    // The toolkit sends press, release, press, double-press and release for a double click. The
    // plain second press clears the flag, the double-press sets it, and only the final release is
    // swallowed, so the first release still acts.
    editor.releaseEndsDoubleClick = ev->type == GDK_2BUTTON_PRESS;
    return TRUE;
}

// Clicks act on release, as on the main program's canvas; a double click acts once.
gboolean viewRelease(GtkWidget*, GdkEventButton* ev, gpointer) {
    // The flag is cleared here, so exactly one release is skipped for each double click.
    if (editor.releaseEndsDoubleClick) {
        editor.releaseEndsDoubleClick = false;
        return TRUE;
    }
    // Only buttons 1 and 3 act; any other button is released without effect.
    if (ev->button == 1) editorLeftClick(int(ev->x), int(ev->y));
    else if (ev->button == 3) editorRightClick(int(ev->x), int(ev->y));
    return TRUE;
}

// Returning TRUE keeps the toolkit from destroying the window: the close box only sends the quit
// command, and the editor decides what happens next.
gboolean windowDelete(GtkWidget*, GdkEvent*, gpointer) {
    editorCommand(cmdEditorQuit);
    return TRUE;
}

// The command id travels in the closure's data pointer, packed with GINT_TO_POINTER when the
// accelerator was added.
gboolean onAccel(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer command) {
    editorCommand(GPOINTER_TO_INT(command));
    return TRUE;
}

// Turns a shortcut in menu notation into the toolkit's accelerator syntax and binds it to the
// command. For example, "Ctrl+S" becomes "<Control>S". An empty shortcut adds nothing.
void addAccelerator(GtkAccelGroup* group, const std::string& shortcut, int command) {
    if (shortcut.empty()) return;
    std::string accel = shortcut;
    if (accel.rfind("Ctrl+", 0) == 0) accel = "<Control>" + accel.substr(5);
    if (accel.rfind("Alt+", 0) == 0) accel = "<Alt>" + accel.substr(4);
    guint key = 0;
    GdkModifierType mods = GdkModifierType(0);
    gtk_accelerator_parse(accel.c_str(), &key, &mods);
    // gtk_accelerator_parse leaves key at 0 for text it cannot read, so such a shortcut is
    // silently not bound.
    if (!key) return;
    gtk_accel_group_connect(group, key, mods, GtkAccelFlags(0), gtkAccelClosure(onAccel, GINT_TO_POINTER(command)));
}

// Builds one top-level item per menu and fills its submenu. An item whose command is 0 becomes a
// separator, and every other item sends its command both when activated and through its shortcut.
GtkWidget* buildMenuBar(const std::vector<EditorMenu>& menus, GtkAccelGroup* group) {
    GtkWidget* bar = gtk_menu_bar_new();
    for (const EditorMenu& m : menus) {
        GtkWidget* top = gtk_menu_item_new_with_label(m.title.c_str());
        GtkWidget* menu = gtk_menu_new();
        for (const EditorMenuItem& it : m.items) {
            if (it.command == 0) {
                gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
                continue;
            }
            GtkWidget* item = gtk_menu_item_new_with_label(it.caption.c_str());
            if (!it.shortcut.empty()) {
                // The shortcut shows right-aligned, as in the main program's menus.
                GtkWidget* box = gtk_hbox_new(FALSE, 12);
                GtkWidget* label = gtk_label_new(it.caption.c_str());
                GtkWidget* keys = gtk_label_new(it.shortcut.c_str());
                gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
                gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
                gtk_box_pack_end(GTK_BOX(box), keys, FALSE, FALSE, 0);
                // A menu item made with a label already holds that label as its single child, and
                // a bin takes only one child, so the label is removed before the
                // caption-and-shortcut box goes in.
                gtk_container_remove(GTK_CONTAINER(item), gtk_bin_get_child(GTK_BIN(item)));
                gtk_container_add(GTK_CONTAINER(item), box);
            }
            // The lambda captures nothing, so it converts to a plain function pointer. The command
            // id rides along as the user data.
            gtkConnect(item, sigActivate,
                       [](GtkWidget*, void* command) { editorCommand(GPOINTER_TO_INT(command)); },
                       GINT_TO_POINTER(it.command));
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
            // The shortcut is also bound on the window's accelerator group, so the key works
            // without opening the menu.
            addAccelerator(group, it.shortcut, it.command);
        }
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
    }
    // Escape drops what is being drawn or carried.
    addAccelerator(group, "Escape", cmdEditorCancel);
    // The menus are not packed here; the caller puts the returned bar at the top of the window.
    return bar;
}

// Stacks one button per tool from y = 4 down, each gtkButtonHeight + 4 below the last. It then
// sizes every button to the widest label and records buttons and captions for uiSetEditorTool.
GtkWidget* buildToolColumn(const std::vector<EditorToolButton>& tools, GtkAccelGroup* group) {
    GtkWidget* fixed = gtk_fixed_new();
    int y = 4;
    for (const EditorToolButton& t : tools) {
        // For example, the tip "Line" with shortcut "L" becomes "Line (L)", and a tool without a
        // shortcut keeps its tip unchanged.
        const std::string tip = t.shortcut.empty() ? t.tip : t.tip + " (" + t.shortcut + ")";
        GtkWidget* b = gtkButton(fixed, t.caption, 4, y, toolColumnWidth - 8, tip);
        addAccelerator(group, t.shortcut, t.command);
        gtkConnect(b, sigClicked, [](GtkWidget*, void* command) { editorCommand(GPOINTER_TO_INT(command)); },
                   GINT_TO_POINTER(t.command));
        editor.toolButtons[t.command] = b;
        editor.toolCaptions[t.command] = t.caption;
        y += gtkButtonHeight + 4;
    }
    // A language file may hold longer captions than the German ones: the
    // column grows to the widest, so no caption is cut.
    int width = toolColumnWidth - 8;
    // The width starts at 142 and grows to the widest label plus 16 pixels of padding. A label 170
    // pixels wide gives buttons 186 wide.
    for (auto& [id, button] : editor.toolButtons) {
        GtkRequisition label{};
        gtk_widget_size_request(gtk_bin_get_child(GTK_BIN(button)), &label);
        width = std::max(width, label.width + 16);
    }
    // Every recorded button gets the same width. The column adds 8 for the margins and is as tall
    // as the stacked buttons.
    for (auto& [id, button] : editor.toolButtons) gtk_widget_set_size_request(button, width, gtkButtonHeight);
    gtk_widget_set_size_request(fixed, width + 8, y);
    return fixed;
}

// The expose handler gets the address of the editor's pointer field rather than a raster, so
// showing a new picture only changes that field and queues a redraw.
GtkWidget* pictureArea(const Raster** shown) {
    GtkWidget* area = gtk_drawing_area_new();
    gtkConnect(area, sigExpose, paintRaster, shown);
    return area;
}

// Changes the size request only when the raster's size differs from the current one, so the window
// is laid out again only when the picture really changes size.
void resizeTo(GtkWidget* w, const Raster& r) {
    int width = 0, height = 0;
    gtk_widget_get_size_request(w, &width, &height);
    if (width != r.width || height != r.height) gtk_widget_set_size_request(w, r.width, r.height);
}

}  // namespace

// Builds the whole window. The menu bar sits on top, the tool column and the two pictures sit side
// by side below it, and the framed status line sits at the bottom. It returns false only when the
// top-level window cannot be created.
bool uiOpenEditorWindow(const std::string& title, const std::vector<EditorMenu>& menus,
                        const std::vector<EditorToolButton>& tools) {
    // Sets the icon for windows created after this call. A missing file is ignored, because no
    // error is asked for.
    gtk_window_set_default_icon_from_file((shell.imagesFolder + "vorquill.png").c_str(), nullptr);
    editor.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!editor.window) return false;
    gtk_window_set_title(GTK_WINDOW(editor.window), title.c_str());
    gtkConnect(editor.window, sigDeleteEvent, windowDelete);
    GtkAccelGroup* group = gtk_accel_group_new();
    // This one group holds the shortcuts of both the menus and the tool buttons, so they work
    // anywhere in the window.
    gtk_window_add_accel_group(GTK_WINDOW(editor.window), group);

    GtkWidget* vbox = gtk_vbox_new(FALSE, 0);
    gtk_container_add(GTK_CONTAINER(editor.window), vbox);
    gtk_box_pack_start(GTK_BOX(vbox), buildMenuBar(menus, group), FALSE, FALSE, 0);

    GtkWidget* hbox = gtk_hbox_new(FALSE, 6);
    gtk_box_pack_start(GTK_BOX(vbox), hbox, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(hbox), buildToolColumn(tools, group), FALSE, FALSE, 0);

    GtkWidget* pictures = gtk_vbox_new(FALSE, 8);
    gtk_box_pack_start(GTK_BOX(hbox), pictures, TRUE, TRUE, 4);
    editor.view = pictureArea(&editor.viewShown);
    // Only the enlarged view takes button, motion and leave events. The strip below it gets no
    // input handlers and only paints.
    gtk_widget_add_events(editor.view, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                           GDK_LEAVE_NOTIFY_MASK);
    gtkConnect(editor.view, sigButtonPress, viewPress);
    gtkConnect(editor.view, sigButtonRelease, viewRelease);
    gtkConnect(editor.view, sigMotionNotify, viewMotion);
    gtkConnect(editor.view, sigLeaveNotify, viewLeave);
    // The pictures keep their own size at the top left, whatever the window's.
    GtkWidget* viewAlign = gtk_alignment_new(0, 0, 0, 0);
    gtk_container_add(GTK_CONTAINER(viewAlign), editor.view);
    gtk_box_pack_start(GTK_BOX(pictures), viewAlign, FALSE, FALSE, 4);
    editor.strip = pictureArea(&editor.stripShown);
    GtkWidget* stripAlign = gtk_alignment_new(0, 0, 0, 0);
    gtk_container_add(GTK_CONTAINER(stripAlign), editor.strip);
    gtk_box_pack_start(GTK_BOX(pictures), stripAlign, FALSE, FALSE, 4);

    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
    editor.status = gtk_label_new("");
    gtk_misc_set_alignment(GTK_MISC(editor.status), 0.0f, 0.5f);
    gtk_label_set_ellipsize(GTK_LABEL(editor.status), PANGO_ELLIPSIZE_END);
    gtk_container_add(GTK_CONTAINER(frame), editor.status);
    // Packed from the end of the box, so the status line stays at the bottom however tall the
    // window grows.
    gtk_box_pack_end(GTK_BOX(vbox), frame, FALSE, FALSE, 0);

    // Only a starting size: the window can still be resized, and the pictures keep their own size
    // at the top left.
    gtk_window_set_default_size(GTK_WINDOW(editor.window), 900, 700);
    gtk_widget_show_all(editor.window);
    return true;
}

void uiShowEditorView(const Raster& view) {
    // Before the window exists there is nothing to show on, and the raster is not remembered.
    if (!editor.view) return;
    editor.viewShown = &view;
    // Resizing first lets the queued redraw cover the picture's new size; the painting itself
    // happens in the next expose.
    resizeTo(editor.view, view);
    gtk_widget_queue_draw(editor.view);
}

void uiShowEditorStrip(const Raster& strip) {
    if (!editor.strip) return;
    editor.stripShown = &strip;
    resizeTo(editor.strip, strip);
    gtk_widget_queue_draw(editor.strip);
}

void uiSetEditorStatus(const std::string& text) {
    // Skips text equal to what the label already shows, so repeated status updates do not lay the
    // label out again.
    if (!editor.status || text == gtk_label_get_text(GTK_LABEL(editor.status))) return;
    gtk_label_set_text(GTK_LABEL(editor.status), text.c_str());
}

void uiSetEditorTitle(const std::string& title) {
    if (editor.window) gtk_window_set_title(GTK_WINDOW(editor.window), title.c_str());
}

// Rebuilds every tool caption. The button whose command equals the argument gets chosenMark in
// front, and all the others show their plain caption. A command that has no button leaves every
// caption unmarked.
void uiSetEditorTool(int command) {
    for (auto& [id, button] : editor.toolButtons) {
        const std::string caption = (id == command ? chosenMark : "") + editor.toolCaptions[id];
        gtk_button_set_label(GTK_BUTTON(button), caption.c_str());
    }
}

// Shows a modal tree of the given folder rows, with the first row under the cursor. It returns the
// index into rows of the folder chosen with OK or a row activation, and -1 on cancel, when nothing
// is selected, or when the dialog cannot be made.
int uiChooseCatalogueFolder(const std::string& title, const std::vector<FolderRow>& rows) {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(title.c_str(), GTK_WINDOW(editor.window), GTK_DIALOG_MODAL,
                                                    GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_OK,
                                                    GTK_RESPONSE_OK, nullptr);
    if (!dialog) return -1;
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    GtkWidget* tree = makeCatalogueTree();
    GtkTreeStore* store = GTK_TREE_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(tree)));
    // A row stands in a row before it, so each parent is in the store already.
    std::vector<GtkTreeIter> iters(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const int parent = rows[i].parent;
        // A parent that is negative, or that does not come earlier in rows, puts the row at the
        // top level. For example, a row with parent 1 becomes a child of the second row.
        gtk_tree_store_append(store, &iters[i], parent >= 0 && size_t(parent) < i ? &iters[size_t(parent)] : nullptr);
        // Stores the row's position counted from 1, so a row that never got a position reads back
        // as 0 and is rejected below.
        gtk_tree_store_set(store, &iters[i], 1, rows[i].name.c_str(), catalogueTreePositionColumn, int(i + 1), -1);
    }
    gtk_tree_view_expand_all(GTK_TREE_VIEW(tree));
    // The first folder is chosen to begin with: Return takes it.
    GtkTreePath* first = gtk_tree_path_new_first();
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(tree), first, nullptr, FALSE);
    gtk_tree_path_free(first);
    // Double-clicking or pressing Return on a row counts as OK, so the row under the cursor is
    // taken.
    gtkConnect(tree, sigRowActivated,
               [](GtkWidget*, GtkTreePath*, GtkTreeViewColumn*, GtkWidget* d) {
                   gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_OK);
               },
               dialog);
    GtkWidget* scrolled = gtkScrolled(tree);
    gtk_widget_set_size_request(scrolled, 320, 400);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), scrolled, TRUE, TRUE, 4);
    gtk_widget_show_all(dialog);
    gtk_widget_grab_focus(tree);
    int chosen = -1;
    // gtk_dialog_run blocks in a nested loop until a button, a row activation or the close box
    // gives a response.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        GtkTreeModel* model = nullptr;
        GtkTreeIter it;
        if (gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(tree)), &model, &it)) {
            int position = 0;
            gtk_tree_model_get(model, &it, catalogueTreePositionColumn, &position, -1);
            // Turns the 1-based position back into an index: position 3 returns row 2. A value
            // outside 1 to rows.size() leaves -1.
            if (position >= 1 && size_t(position) <= rows.size()) chosen = position - 1;
        }
    }
    // The dialog is destroyed on every path after it has run, whether a folder was chosen or not.
    gtk_widget_destroy(dialog);
    return chosen;
}

// Blocks until gtk_main_quit is called; until then every click, key and command reaches the editor
// through the handlers above.
void uiRunEditorLoop() { gtk_main(); }
