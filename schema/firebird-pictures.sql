-- Picture database, server kind (Firebird 3).
-- Statements end with a semicolon at the end of a line; the creator splits on that.
-- Column order is significant: lists read rows by position.

CREATE TABLE fyimg (
    img_id VARCHAR(50) NOT NULL PRIMARY KEY,
    fy_id VARCHAR(50),
    img_main BLOB SUB_TYPE BINARY
);
CREATE DESCENDING INDEX fyimg_key_desc ON fyimg (img_id);
CREATE INDEX fyimg_fy ON fyimg (fy_id);
