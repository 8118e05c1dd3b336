# Lists the blocks of GIF files: version, screen, colour tables and, per frame, its place,
# tables, interlacing, graphic control (disposal, transparency, index) and minimum code size.
# Used by make-fixtures.sh to check the fixtures; run it on any GIF to look inside.
import sys
def info(path):
    d=open(path,'rb').read(); p=13; out=[d[:6].decode()]
    w=d[6]|d[7]<<8; h=d[8]|d[9]<<8; pk=d[10]
    out.append('screen %dx%d global=%s bg=%d'%(w,h,(2<<(pk&7)) if pk&0x80 else 0,d[11]))
    if pk&0x80: p+=3*(2<<(pk&7))
    gce=None
    while p<len(d):
        b=d[p]; p+=1
        if b==0x21:
            lab=d[p]; p+=1
            if lab==0xF9: gce=(d[p+1]>>2&7, d[p+1]&1, d[p+4])
            while d[p]: p+=d[p]+1
            p+=1
        elif b==0x2C:
            l,t,fw,fh=[d[p+2*i]|d[p+2*i+1]<<8 for i in range(4)]; pk=d[p+8]; p+=9
            loc=(2<<(pk&7)) if pk&0x80 else 0
            if pk&0x80: p+=3*loc
            out.append('frame %dx%d+%d+%d local=%d interlaced=%d disposal/transparent/index=%s mincode=%d'%(fw,fh,l,t,loc,pk>>6&1,gce,d[p]))
            p+=1
            while d[p]: p+=d[p]+1
            p+=1; gce=None
        elif b==0x3B: out.append('trailer'); break
        else: out.append('junk %d'%b); break
    return out
for f in sys.argv[1:]: print(f, *info(f), sep='\n  ')
