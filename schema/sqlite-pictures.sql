-- Picture database, desktop kind (SQLite).
-- Statements end with a semicolon at the end of a line; the creator splits on that.
-- Column order is significant: lists read rows by position.

CREATE TABLE fyimg (
    img_id TEXT NOT NULL PRIMARY KEY,
    fy_id TEXT,
    img_main BLOB
);
CREATE INDEX fyimg_fy ON fyimg (fy_id);
