// Printing through the toolkit's print dialog: it chooses printer, paper,
// pages and copies (or a file to print into, which needs no printer at
// all), and its operation asks for each page to be drawn; the core draws it
// through the job's procedure. Landscape A4 is the first paper offered, as
// a sheet is wider than high.
#include "gtk/gtk_layer.h"

namespace {

struct PrintRun {
    const PrintJob* job;
    bool stopped = false;  // a page could not be drawn: the rest is not asked for
};

void drawPage(GtkPrintOperation* operation, GtkPrintContext* context, gint page, gpointer data) {
    PrintRun& run = *static_cast<PrintRun*>(data);
    if (run.stopped) return;
    cairo_t* cr = gtk_print_context_get_cairo_context(context);
    const double width = gtk_print_context_get_width(context), height = gtk_print_context_get_height(context);
    if (!run.job->drawPage(run.job->context, cr, page + 1, width, height)) {
        run.stopped = true;
        gtk_print_operation_cancel(operation);
    }
}

// What the user chose last (printer, copies, the file to print into) is
// offered again for the rest of the run.
GtkPrintSettings* lastSettings = nullptr;

}  // namespace

PrintOutcome uiPrint(const PrintJob& job) {
    if (job.pages < 1 || !job.drawPage) return {};
    GtkPrintOperation* operation = gtk_print_operation_new();
    gtk_print_operation_set_job_name(operation, job.name.c_str());
    gtk_print_operation_set_n_pages(operation, job.pages);
    if (job.shownPage >= 1 && job.shownPage <= job.pages)
        gtk_print_operation_set_current_page(operation, job.shownPage - 1);
    gtk_print_operation_set_unit(operation, GTK_UNIT_POINTS);
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size_and_default_margins(setup, a4);
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_LANDSCAPE);
    gtk_print_operation_set_default_page_setup(operation, setup);
    gtk_paper_size_free(a4);
    g_object_unref(setup);
    if (lastSettings) gtk_print_operation_set_print_settings(operation, lastSettings);

    PrintRun run{&job};
    g_signal_connect(operation, "draw-page", G_CALLBACK(drawPage), &run);
    // The main window takes no input while the pages are drawn: the drawing
    // reads the project the window's commands could change.
    GtkWidget* main = gtkMainWindow();
    if (main) gtk_widget_set_sensitive(main, FALSE);
    GError* error = nullptr;
    const GtkPrintOperationResult result = gtk_print_operation_run(
        operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, main ? GTK_WINDOW(main) : nullptr, &error);
    if (main) gtk_widget_set_sensitive(main, TRUE);

    PrintOutcome outcome;
    if (result == GTK_PRINT_OPERATION_RESULT_ERROR) {
        outcome.result = PrintResult::Failed;
        outcome.error = error && error->message ? error->message : "";
    } else if (result == GTK_PRINT_OPERATION_RESULT_APPLY && !run.stopped) {
        outcome.result = PrintResult::Printed;
        if (lastSettings) g_object_unref(lastSettings);
        lastSettings = GTK_PRINT_SETTINGS(g_object_ref(gtk_print_operation_get_print_settings(operation)));
    }
    if (error) g_error_free(error);
    g_object_unref(operation);
    return outcome;
}
