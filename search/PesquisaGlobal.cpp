// The global search dialog (being written).
