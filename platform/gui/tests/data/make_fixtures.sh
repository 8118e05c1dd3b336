#!/usr/bin/env bash
# Rebuilds the picture fixtures and their expected decodes (run in this folder; needs
# imagemagick, libjpeg-turbo-progs and python3). The expected pixels come from the other
# decoders (ImageMagick for BMP and ICO, djpeg for JPEG), never from our own code.
set -euo pipefail
C=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - <<'PY'
w,h=37,23
rows=[]
for y in range(h):
  r=[]
  for x in range(w):
    R=(x*255)//(w-1); G=(y*255)//(h-1); B=((x+y)*97)%256
    if 5<=x<12 and 4<=y<10: R,G,B=255,255,255
    if 20<=x<30 and 12<=y<20: R,G,B=200,30,40
    if x==y: R,G,B=0,0,0
    r+= [R,G,B]
  rows.append(bytes(r))
open('source.ppm','wb').write(b'P6\n%d %d\n255\n'%(w,h)+b''.join(rows))
PY

cd bmp
$C ../source.ppm -type truecolor BMP3:bmp24.bmp
$C ../source.ppm -colors 200 -type palette -compress none BMP3:bmp8.bmp
$C ../source.ppm -colors 200 -type palette -compress RLE BMP3:bmp8rle.bmp
$C ../source.ppm -colors 16 -type palette -compress none BMP3:bmp4.bmp
$C ../source.ppm -monochrome -compress none BMP3:bmp1.bmp
$C ../source.ppm -define bmp:subtype=RGB555 BMP:bmp16_555.bmp
$C ../source.ppm -define bmp:subtype=RGB565 BMP:bmp16_565.bmp
$C ../source.ppm -alpha set -channel A -fx 'i/w' -define bmp:subtype=ARGB4444 BMP:bmp16_4444.bmp
$C ../source.ppm -alpha set -channel A -fx 'i/w' BMP:bmp32v5.bmp
$C ../source.ppm -colors 200 -type palette BMP2:core8.bmp
$C ../source.ppm -type truecolor BMP2:core24.bmp
python3 - <<'PY'
import struct
def parse(path):
    d=open(path,'rb').read()
    off=struct.unpack_from('<I',d,10)[0]
    hs=struct.unpack_from('<I',d,14)[0]
    w,h,planes,bits,comp=struct.unpack_from('<iiHHI',d,18)
    return d,off,hs,w,h,bits,comp
def bmp(header,table,pixels):
    off=14+len(header)+len(table)
    return b'BM'+struct.pack('<IHHI',off+len(pixels),0,0,off)+header+table+pixels
def info(size,w,h,bits,comp,imgsize,clr=0,masks=(),extra=b''):
    b=struct.pack('<IiiHHIIiiII',size,w,h,1,bits,comp,imgsize,2835,2835,clr,0)
    if size>40:
        m=list(masks)+[0]*(4-len(masks))
        b+=struct.pack('<IIII',*m)[:size-40]
    b=b+bytes(size-len(b)) if size>len(b) else b[:size]
    return b
def stride(w,bits): return ((w*bits+31)//32)*4
d,off,hs,w,h,bits,comp=parse('bmp24.bmp'); px24=d[off:]
rows24=[px24[y*stride(w,24):y*stride(w,24)+w*3] for y in range(h)]  # bottom-up
# 32-bit BI_RGB, alpha = 7*x
p32=b''.join(bytes(b for x in range(w) for b in (r[3*x],r[3*x+1],r[3*x+2],(7*x)&255)) for r in rows24)
open('bmp32.bmp','wb').write(bmp(info(40,w,h,32,0,len(p32)),b'',p32))
# 32-bit bit fields, RGBA byte order (R lowest byte), alpha mask high, header 56
pr=b''.join(bytes(b for x in range(w) for b in (r[3*x+2],r[3*x+1],r[3*x],(7*x)&255)) for r in rows24)
open('v56_rgba.bmp','wb').write(bmp(info(56,w,h,32,3,len(pr),masks=(0xFF,0xFF00,0xFF0000,0xFF000000)),b'',pr))
# 32-bit alpha bit fields with the 40-byte header and four masks after it
open('alphabf.bmp','wb').write(bmp(info(40,w,h,32,6,len(pr)),struct.pack('<IIII',0xFF,0xFF00,0xFF0000,0xFF000000),pr))
# 24-bit with the 108-byte and 64-byte headers, and top-down rows
open('v108_24.bmp','wb').write(bmp(info(108,w,h,24,0,len(px24),masks=(0,0,0,0)),b'',px24))
open('os2v2_24.bmp','wb').write(bmp(info(64,w,h,24,0,len(px24)),b'',px24))
td=b''.join(px24[y*stride(w,24):(y+1)*stride(w,24)] for y in reversed(range(h)))
open('topdown24.bmp','wb').write(bmp(info(40,w,-h,24,0,len(td)),b'',td))
# 16-bit: 565 pixels with the 52-byte header and with the 40-byte header + masks; 555 as plain BI_RGB
d,off,hs,w,h,bits,comp=parse('bmp16_565.bmp'); p565=d[off:off+stride(w,16)*h]
open('v52_565.bmp','wb').write(bmp(info(52,w,h,16,3,len(p565),masks=(0xF800,0x7E0,0x1F)),b'',p565))
open('bf40_565.bmp','wb').write(bmp(info(40,w,h,16,3,len(p565)),struct.pack('<III',0xF800,0x7E0,0x1F),p565))
d,off,hs,w,h,bits,comp=parse('bmp16_555.bmp'); p555=d[off:off+stride(w,16)*h]
open('rgb555.bmp','wb').write(bmp(info(40,w,h,16,0,len(p555)),b'',p555))
# 8-bit top-down
d,off,hs,w,h,bits,comp=parse('bmp8.bmp'); table=d[14+hs:off]; p8=d[off:off+stride(w,8)*h]
td8=b''.join(p8[y*stride(w,8):(y+1)*stride(w,8)] for y in reversed(range(h)))
open('topdown8.bmp','wb').write(bmp(info(40,w,-h,8,0,len(td8),clr=256),table,td8))
# RLE4 from the 4-bit image: runs, absolute runs, a delta and end-of-line codes
d,off,hs,w,h,bits,comp=parse('bmp4.bmp'); table=d[14+hs:off]; s4=stride(w,4)
def idx(x,y): b=d[off+y*s4+x//2]; return (b>>4) if x%2==0 else b&15
out=bytearray()
for y in range(h):
    row=[idx(x,y) for x in range(w)]
    x=0
    if y==3:   # skip 3 columns and no rows with a delta; those pixels stay index 0
        out+=bytes([0,2,3,0]); x=3
    while x<w:
        n=1
        while x+n<w and n<255 and row[x+n]==row[x]: n+=1
        if n>=3 or w-x<3:
            out+=bytes([n,(row[x]<<4)|row[x]]); x+=n
        else:
            m=min(w-x,9)
            nib=row[x:x+m]+[0]
            data=bytes((nib[i]<<4)|nib[i+1] for i in range(0,m,2))
            out+=bytes([0,m])+data+(b'\0' if len(data)%2 else b'')
            x+=m
    out+=bytes([0,0])
out+=bytes([0,1])
open('bmp4rle.bmp','wb').write(bmp(info(40,w,h,4,2,len(out),clr=16),table,bytes(out)))
PY
for f in bmp1 bmp4 bmp8 bmp4rle bmp16_555 bmp16_565 bmp24; do $C $f.bmp -depth 8 ppm:$f.ppm; done
for f in bmp32v5 bmp16_4444; do $C $f.bmp pam:$f.pam; done

cd ../jpeg
cjpeg -quality 85 ../source.ppm > baseline.jpg
cjpeg -progressive ../source.ppm > progressive.jpg
cjpeg -grayscale ../source.ppm > grey.jpg
cjpeg -sample 1x1 ../source.ppm > s444.jpg
cjpeg -sample 2x1 ../source.ppm > s422.jpg
cjpeg -restart 1 ../source.ppm > restart.jpg
$C ../source.ppm -colorspace CMYK -quality 90 cmyk.jpg
for f in *.jpg; do djpeg -pnm "$f" > "${f%.jpg}.pnm"; done
cjpeg -quality 95 ../source.ppm | djpeg -pnm > q95.pnm  # what compressing the source at quality 95 must give

cd ../ico
$C ../source.ppm -resize 16x16! -alpha set -channel A -fx '(i+j)%5==0?0:1' +channel "$work/i16.png"
$C ../source.ppm -resize 32x32! -alpha set -channel A -fx 'i/w' +channel "$work/i32.png"
$C ../source.ppm -resize 48x48! "$work/i48.png"
$C -size 256x256 xc:'#3060c0' "$work/big256.png"
$C "$work/i16.png" "$work/i32.png" "$work/i48.png" multi.ico
$C "$work/big256.png" png256.ico
$C "$work/i16.png" "$work/big256.png" mixed.ico
python3 - <<'PY'
import struct
def stride(w,bits): return ((w*bits+31)//32)*4
def entry_image(w,h,bits,table,index,mask):
    # BMP-in-ICO: header with doubled height, table, XOR rows bottom-up, AND rows bottom-up
    hdr=struct.pack('<IiiHHIIiiII',40,w,2*h,1,bits,0,0,0,0,0,0)
    xor=bytearray()
    for y in reversed(range(h)):
        row=bytearray(stride(w,bits))
        for x in range(w):
            v=index(x,y)
            if bits==24: row[3*x:3*x+3]=bytes(v)
            elif bits==8: row[x]=v
            elif bits==4: row[x//2]|= v<<4 if x%2==0 else v
            elif bits==1: row[x//8]|= v<<(7-x%8)
        xor+=row
    andm=bytearray()
    for y in reversed(range(h)):
        row=bytearray(stride(w,1))
        for x in range(w):
            if mask(x,y): row[x//8]|=1<<(7-x%8)
        andm+=row
    t=b''.join(struct.pack('<BBBB',b,g,r,0) for (r,g,b) in table)
    return hdr+t+bytes(xor)+bytes(andm)
def ico(entries):
    n=len(entries); out=struct.pack('<HHH',0,1,n); off=6+16*n; body=b''
    for (w,h,bits,img) in entries:
        out+=struct.pack('<BBBBHHII',w%256,h%256,(1<<bits)%256 if bits<8 else 0,0,1,bits,len(img),off+len(body)); body+=img
    return out+body
hole=lambda x,y:(x*y)%7==3 or x<2
vga=[(0,0,0),(128,0,0),(0,128,0),(128,128,0),(0,0,128),(128,0,128),(0,128,128),(192,192,192),(128,128,128),(255,0,0),(0,255,0),(255,255,0),(0,0,255),(255,0,255),(0,255,255),(255,255,255)]
pal8=[(0,0,0)]+[(i,255-i,(i*7)&255) for i in range(1,256)]  # index 0 (under the mask) black
i4=lambda x,y: 0 if hole(x,y) else (x//2+y)%15+1
i8=lambda x,y: 0 if hole(x,y) else (x*8+y)&255
i1=lambda x,y: 0 if hole(x,y) else (x//3+y//3)%2
i24=lambda x,y: (0,0,0) if hole(x,y) else ((x*8)&255,(y*8)&255,((x+y)*5)&255)
open('pal4.ico','wb').write(ico([(16,16,4,entry_image(16,16,4,vga,i4,hole))]))
open('mono.ico','wb').write(ico([(32,32,1,entry_image(32,32,1,[(0,0,0),(255,255,255)],i1,hole))]))
# 8 bits at 32x32 wins over 24 bits at 16x16: closeness to 32x32 first
open('pal8.ico','wb').write(ico([(16,16,24,entry_image(16,16,24,[],i24,hole)),(32,32,8,entry_image(32,32,8,pal8,i8,hole))]))
# three 32x32 images: the highest depth (24 bits) wins
open('depths.ico','wb').write(ico([(32,32,4,entry_image(32,32,4,vga,i4,hole)),(32,32,24,entry_image(32,32,24,[],i24,hole)),(32,32,8,entry_image(32,32,8,pal8,i8,hole))]))
PY
for entry in pal4:0 mono:0 pal8:1 depths:1 mixed:0; do
  $C "${entry%:*}.ico[${entry#*:}]" -background white -flatten -depth 8 "ppm:${entry%:*}.ppm"
done
$C 'multi.ico[1]' pam:multi.pam
