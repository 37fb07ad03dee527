#!/usr/bin/python3
# Makes the small spreadsheet files the import tests read that the program cannot write
# itself: an .xls of Excel 97-2003 (python3-xlwt), the same .xls obfuscated with a password
# record, an encrypted workbook's container (no workbook inside) and an .ods.
# Run from this folder: /usr/bin/python3 make_fixtures.py
import datetime
import struct
import zipfile

import xlwt
from xlwt import CompoundDoc

HEADERS = ["房源名称", "房源类型", "所在楼盘", "楼盘地址", "房东姓名", "联系电话", "租赁面积", "租赁价格",
           "租赁底价", "起租时间", "入住时间"]
ROWS = [
    ["阳光一室", "出租", "阳光花园", "人民路1号", "张三", "13800000001", 45, 1800, 1500, 12,
     datetime.date(2024, 3, 1)],
    ["阳光二室", "出租", "阳光花园", "人民路1号", "张三", "13800000001", 80.5, 3000, 2800, 6,
     datetime.date(2024, 4, 15)],
]


def xls_book():
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("房源")
    dates = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for c, h in enumerate(HEADERS):
        sheet.write(0, c, h)
    for r, row in enumerate(ROWS, start=1):
        for c, v in enumerate(row):
            if isinstance(v, datetime.date):
                sheet.write(r, c, v, dates)
            else:
                sheet.write(r, c, v)
    return book


def save_stream(path, stream):
    with open(path, "wb") as f:
        CompoundDoc.XlsDoc().save(f, stream)


book = xls_book()
book.save("listings.xls")

# FILEPASS right after the workbook's BOF: the file is password protected. It takes the place
# of INTERFACEHDR, MMS and INTERFACEEND (16 bytes: FILEPASS and an MMS), so that no offset moves.
data = book.get_biff_data()
at = 4 + struct.unpack("<H", data[2:4])[0]
assert [struct.unpack("<H", data[i:i + 2])[0] for i in (at, at + 6, at + 12)] == [0xE1, 0xC1, 0xE2]
filepass = struct.pack("<HHHHH", 0x002F, 6, 0, 0x1234, 0x5678) + struct.pack("<HHH", 0xC1, 2, 0)
save_stream("protected.xls", data[:at] + filepass + data[at + 16:])

# An encrypted .xlsx is a compound file holding an "EncryptedPackage" instead of a workbook.
save_stream("encrypted.xlsx", b"\x00" * 4096)
with open("encrypted.xlsx", "r+b") as f:
    raw = bytearray(f.read())
    old = "Workbook".encode("utf-16-le")
    at = raw.find(old)
    new = "EncryptedPackage".encode("utf-16-le") + b"\x00\x00"
    raw[at:at + len(new)] = new
    raw[at + 64:at + 66] = struct.pack("<H", len(new))
    f.seek(0)
    f.write(raw)

# The .ods: a formula cell with its stored result.
cells = []
def cell(v):
    if isinstance(v, datetime.date):
        return '<table:table-cell office:value-type="date" office:date-value="%s"><text:p>%s</text:p></table:table-cell>' % (v.isoformat(), v.isoformat())
    if isinstance(v, (int, float)):
        return '<table:table-cell office:value-type="float" office:value="%s"><text:p>%s</text:p></table:table-cell>' % (v, v)
    return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % v
rows = ["<table:table-row>" + "".join(cell(h) for h in HEADERS) + "</table:table-row>"]
for row in ROWS:
    rows.append("<table:table-row>" + "".join(cell(v) for v in row) + "</table:table-row>")
# Third row: 租赁价格 a formula (=1500+500, stored 2000).
third = [cell(v) for v in ["公式一室", "出租", "阳光花园", "人民路1号", "张三", "13800000001", 30]]
third.append('<table:table-cell table:formula="of:=1500+500" office:value-type="float" office:value="2000"><text:p>2000</text:p></table:table-cell>')
third += [cell(v) for v in [1000, 1, datetime.date(2024, 5, 1)]]
rows.append("<table:table-row>" + "".join(third) + "</table:table-row>")
content = ('<?xml version="1.0" encoding="UTF-8"?>'
           '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
           'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
           'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">'
           '<office:body><office:spreadsheet><table:table table:name="房源">'
           + "".join(rows) + '</table:table></office:spreadsheet></office:body></office:document-content>')
manifest = ('<?xml version="1.0" encoding="UTF-8"?>'
            '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">'
            '<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
            '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
            '</manifest:manifest>')
with zipfile.ZipFile("listings.ods", "w") as z:
    z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
    z.writestr("META-INF/manifest.xml", manifest, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("content.xml", content, compress_type=zipfile.ZIP_DEFLATED)

# An .ods whose second sheet has cells merged across columns, followed by more cells in the same
# rows: a merged cell is followed by "covered" cells for the columns it spans. The repeated row
# stands for two rows.
def text(v, extra=""):
    return '<table:table-cell%s office:value-type="string"><text:p>%s</text:p></table:table-cell>' % (extra, v)
covered_rows = [
    "<table:table-row>" + "".join(text(h) for h in ["房源名称", "房源类型", "所在楼盘", "楼盘地址"]) + "</table:table-row>",
    "<table:table-row>" + text("合并一室", ' table:number-columns-spanned="2"') + "<table:covered-table-cell/>"
    + text("阳光花园") + text("人民路1号") + "</table:table-row>",
    '<table:table-row table:number-rows-repeated="2">' + text("同行", ' table:number-columns-spanned="3"')
    + '<table:covered-table-cell table:number-columns-repeated="2"/>' + text("人民路2号") + "</table:table-row>",
    "<table:table-row>" + text("平常一室") + text("出租") + text("明月小区") + text("人民路3号") + "</table:table-row>",
]
first_sheet = '<table:table table:name="说明"><table:table-row>' + text("见下一张表") + "</table:table-row></table:table>"
covered = content.split("<office:body>")[0] + ('<office:body><office:spreadsheet>' + first_sheet
           + '<table:table table:name="房源">' + "".join(covered_rows)
           + '</table:table></office:spreadsheet></office:body></office:document-content>')
with zipfile.ZipFile("merged.ods", "w") as z:
    z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
    z.writestr("META-INF/manifest.xml", manifest, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("content.xml", covered, compress_type=zipfile.ZIP_DEFLATED)
