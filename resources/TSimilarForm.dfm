object SimilarForm: TSimilarForm
  Left = 0
  Top = 0
  AutoScroll = False
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsSingle
  Caption = 'Quorvex'
  ClientHeight = 632
  ClientWidth = 680
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = MainMenu1
  Position = poDesktopCenter
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnShow = FormShow
  object Label9: TLabel
    Left = 0
    Top = 0
    Width = 680
    Height = 13
    Align = alTop
    Alignment = taCenter
    AutoSize = False
    Caption = '1. Open Image with Compare.  2. Select Find  Directory. 3. Select Level Difference. 4. Press Find'
    Color = clWhite
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentColor = False
    ParentFont = False
  end
  object Label2: TLabel
    Left = 8
    Top = 22
    Width = 3
    Height = 13
  end
  object Label8: TLabel
    Left = 8
    Top = 272
    Width = 3
    Height = 13
  end
  object Label7: TLabel
    Left = 8
    Top = 290
    Width = 69
    Height = 13
    Caption = 'Compare with:'
  end
  object Label6: TLabel
    Left = 80
    Top = 290
    Width = 3
    Height = 13
  end
  object Label1: TLabel
    Left = 668
    Top = 363
    Width = 3
    Height = 13
    Alignment = taRightJustify
  end
  object Panel1: TPanel
    Left = 8
    Top = 40
    Width = 230
    Height = 230
    Color = clGray
    ParentColor = False
    TabOrder = 0
    object Image1: TImage
      Left = 1
      Top = 1
      Width = 228
      Height = 228
      Align = alClient
      Center = True
      Proportional = True
      Stretch = True
    end
  end
  object Tree1: TVirtualExplorerTree
    Left = 248
    Top = 40
    Width = 425
    Height = 230
    Active = True
    ColumnDetails = cdUser
    ColumnMenuItemCount = 8
    DefaultNodeHeight = 17
    DragHeight = 250
    DragWidth = 150
    FileSizeFormat = fsfExplorer
    FileSort = fsFileType
    Header.AutoSizeIndex = 0
    Header.DefaultHeight = 17
    Header.Font.Charset = DEFAULT_CHARSET
    Header.Font.Color = clWindowText
    Header.Font.Height = -11
    Header.Font.Name = 'MS Sans Serif'
    Header.Font.Style = []
    Header.MainColumn = -1
    HintMode = hmHint
    RootFolder = rfDesktop
    TabOrder = 1
    TabStop = True
    TreeOptions.PaintOptions = [toShowButtons, toShowTreeLines, toUseBlendedImages, toGhostedIfUnfocused]
    TreeOptions.VETShellOptions = [toRightAlignSizeColumn]
    TreeOptions.VETSyncOptions = [toCollapseTargetFirst, toExpandTarget, toSelectTarget]
    TreeOptions.VETMiscOptions = [toBrowseExecuteFolder, toBrowseExecuteFolderShortcut, toBrowseExecuteZipFolder, toExecuteOnDblClk]
    TreeOptions.VETImageOptions = [toImages, toMarkCutAndCopy]
    OnChange = Tree1Change
  end
  object Panel3: TPanel
    Left = 0
    Top = 304
    Width = 681
    Height = 57
    BevelInner = bvRaised
    BevelOuter = bvLowered
    TabOrder = 2
    object Label3: TLabel
      Left = 20
      Top = 15
      Width = 64
      Height = 26
      Alignment = taCenter
      AutoSize = False
      Caption = 'Open Image with Compare'
      WordWrap = True
    end
    object Label4: TLabel
      Left = 248
      Top = 5
      Width = 65
      Height = 25
      AutoSize = False
      Caption = 'Select Level Difference'
      WordWrap = True
    end
    object Label5: TLabel
      Left = 450
      Top = 22
      Width = 51
      Height = 13
      Caption = 'Press Find'
    end
    object BitBtn1: TBitBtn
      Left = 91
      Top = 17
      Width = 75
      Height = 25
      Caption = 'Open...'
      TabOrder = 0
      OnClick = BitBtn1Click
      Glyph.Data = {
        36030000424D3603000000000000360000002800000010000000100000000100
        18000000000000030000C40E0000C40E00000000000000000000FF00FFFF00FF
        FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00
        FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF
        00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF006080
        0060800060800060800060800060800060800060800060800060800060800060
        80006080FF00FFFF00FFFF00FF00608040C0E860E0FF60E0FF60E0FF60E0FF60
        E0FF60E0FF60E0FF60E0FF60E0FF60E0FF006080FF00FFFF00FFFF00FF006080
        40C0E860E0FF60E0FF60E0FF60E0FF60E0FF60E0FF60E0FF60E0FF60E0FF60E0
        FF006080FF00FFFF00FFFF00FF00608040C0E860E0FF60E0FF60E0FF60E0FF60
        E0FF60E0FF60E0FF60E0FF60E0FF60E0FF006080FF00FFFF00FFFF00FF006080
        40C0E860E0FF60E0FF60E0FF60E0FF60E0FF60E0FF60E0FF60E0FF60E0FF60E0
        FF006080FF00FFFF00FFFF00FF00608040C0E860E0FF60E0FF60E0FF60E0FF60
        E0FF60E0FF60E0FF60E0FF60E0FF60E0FF006080FF00FFFF00FFFF00FF006080
        40C0E840C0E840C0E840C0E840C0E840C0E840C0E840C0E840C0E840C0E840C0
        E8006080FF00FFFF00FFFF00FF00608040C0E840C0E840C0E840C0E840C0E840
        C0E840C0E840C0E840C0E840C0E840C0E8006080FF00FFFF00FFFF00FF006080
        0060800060800060800060800060800060800060800060800060800060800060
        80006080FF00FFFF00FFFF00FF28A0C828A0C828A0C828A0C828A0C828A0C8FF
        00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF28A0C8
        28A0C828A0C828A0C828A0C828A0C8FF00FFFF00FFFF00FFFF00FFFF00FFFF00
        FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF
        00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF
        FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00
        FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF
        00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF}
    end
    object ComboBox3: TComboBox
      Left = 320
      Top = 8
      Width = 113
      Height = 21
      Hint = 'Level Difference'
      Style = csDropDownList
      ShowHint = True
      TabOrder = 1
      Items.Strings = (
        'Dif.< 5 %'
        'Dif. <10 %'
        'Dif. <20 %'
        'Dif. <30%'
        'Dif. <40%'
        'Dif. <50%')
      ItemIndex = 0
    end
    object CheckBox1: TCheckBox
      Left = 320
      Top = 35
      Width = 113
      Height = 17
      Caption = 'Find in SubFolders'
      TabOrder = 2
    end
    object BitBtn2: TBitBtn
      Left = 506
      Top = 16
      Width = 75
      Height = 25
      Caption = 'Find'
      TabOrder = 3
      OnClick = BitBtn2Click
      Glyph.Data = {
        36030000424D3603000000000000360000002800000010000000100000000100
        18000000000000030000C40E0000C40E00000000000000000000FF00FFFF00FF
        FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00
        FFFF00FF204060FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF
        00FFFF00FFFF00FFFF00FFFF00FFFF00FF204060204060FF00FFFF00FFFF00FF
        FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF2040
        60204060204060FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF
        00FFFF00FFFF00FFFF00FF204060204060204060FF00FFFF00FFFF00FFFF00FF
        FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF2040602040602040
        60FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF80000080000080000080
        0000FF00FF204060204060204060FF00FFFF00FFFF00FFFF00FFFF00FFFF00FF
        FF00FF800000800000800000800000800000800000204060204060FF00FFFF00
        FFFF00FFFF00FFFF00FFFF00FFFF00FF800000800000FFD8B0FFD8B0FFD8B0FF
        D8B0800000800000FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF800000
        800000FFD8B0FFD8B0FFD8B0FFD8B0FFD8B0FFD8B0800000800000FF00FFFF00
        FFFF00FFFF00FFFF00FFFF00FF800000800000FFD8B0FFD8B0FFD8B0FFD8B0FF
        D8B0FFD8B0800000800000FF00FFFF00FFFF00FFFF00FFFF00FFFF00FF800000
        800000FFD8B0FFD8B0FFD8B0FFD8B0FFD8B0FFD8B0800000800000FF00FFFF00
        FFFF00FFFF00FFFF00FFFF00FF800000800000FFD8B0FFD8B0FFD8B0FFD8B0FF
        D8B0FFD8B0800000800000FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF
        800000800000FFD8B0FFD8B0FFD8B0FFD8B0800000800000FF00FFFF00FFFF00
        FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF80000080000080000080000080
        0000800000FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF
        FF00FFFF00FF800000800000800000800000FF00FFFF00FFFF00FFFF00FFFF00
        FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF
        00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF}
    end
    object BitBtn3: TBitBtn
      Left = 592
      Top = 16
      Width = 75
      Height = 25
      Caption = 'Break'
      Enabled = False
      TabOrder = 4
      OnClick = BitBtn3Click
      Glyph.Data = {
        36030000424D3603000000000000360000002800000010000000100000000100
        18000000000000030000C40E0000C40E00000000000000000000FF00FFFF00FF
        FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00
        FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF00008000008000
        0080000080000080000080FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF
        FF00FFFF00FF0000800000800000C80000C80000C80000C8000080000080FF00
        FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF0000800000C80000C80000C800
        00C80000C80000C80000C80000C8000080FF00FFFF00FFFF00FFFF00FFFF00FF
        0000800000C80000C80000C80000C80000C80000C80000C80000C80000C80000
        C8000080FF00FFFF00FFFF00FF0000800000800000C80000C80000C80000C800
        00C80000C80000C80000C80000C80000C8000080000080FF00FFFF00FF000080
        0000C80000C80000C80000C80000C80000C80000C80000C80000C80000C80000
        C80000C8000080FF00FFFF00FF0000800000C80000C8FFFFFFFFFFFFFFFFFFFF
        FFFFFFFFFFFFFFFFFFFFFFFFFFFF0000C80000C8000080FF00FFFF00FF000080
        0000C80000C8FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF0000
        C80000C8000080FF00FFFF00FF0000800000C80000C80000C80000C80000C800
        00C80000C80000C80000C80000C80000C80000C8000080FF00FFFF00FF000080
        0000800000C80000C80000C80000C80000C80000C80000C80000C80000C80000
        C8000080000080FF00FFFF00FFFF00FF0000800000C80000C80000C80000C800
        00C80000C80000C80000C80000C80000C8000080FF00FFFF00FFFF00FFFF00FF
        FF00FF0000800000C80000C80000C80000C80000C80000C80000C80000C80000
        80FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF0000800000800000C800
        00C80000C80000C8000080000080FF00FFFF00FFFF00FFFF00FFFF00FFFF00FF
        FF00FFFF00FFFF00FF000080000080000080000080000080000080FF00FFFF00
        FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF
        00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF}
    end
  end
  object Panel2: TPanel
    Left = 8
    Top = 379
    Width = 230
    Height = 230
    Color = clGray
    ParentColor = False
    TabOrder = 3
    object Image2: TImage
      Left = 1
      Top = 1
      Width = 228
      Height = 228
      Align = alClient
      Center = True
      Proportional = True
      Stretch = True
    end
  end
  object ListView1: TListView
    Left = 248
    Top = 379
    Width = 425
    Height = 230
    Columns = <
      item
        Caption = 'Directories:'
        Width = 400
      end>
    GridLines = True
    HideSelection = False
    ReadOnly = True
    RowSelect = True
    SmallImages = ImageList2
    SortType = stText
    TabOrder = 4
    ViewStyle = vsReport
    OnClick = ListView1Click
  end
  object ProgressBar1: TProgressBar
    Left = 0
    Top = 615
    Width = 680
    Height = 17
    Align = alBottom
    TabOrder = 5
    Visible = False
  end
  object Timer1: TTimer
    Enabled = False
    Interval = 100
    OnTimer = Timer1Timer
  end
  object OpenDialog1: TOpenDialog
    Filter = 'All Image Files:(*.bmp;*.dib;*.jpg;*.jpeg;*.jp2;*.jng,*.png;*.apng;*.gif;*.tga;*.tif;*.psd;*.dds;*.mng;*.pcx;*.pgm;*.ppm;*.pam;*.pfm;*.pbm;*.xpm,*.emf;*.wmf;*.ico)|*.bmp;*.dib;*.jpg;*.jpeg;*.jp2;*.jng;*.png;*.apng;*gif;*.tga;*.tif;*.psd;*.dds;*.mng;*.pcx;*.pgm;*.ppm;*.pam;*.pfm;*.pbm;*.xpm;*.emf;*.wmf;*.ico|BMP - Windows Bitmap File Format|*.bmp;*.dib|JPEG - JPEG File Format|*.jpg;*.jpeg|JPEG2000 - JPEG 2000 Format|*.jp2|JNG - JPEG Network Graphics File Format|*.jng|PNG/APNG - Portable Network Graphics File Format|*.png;*.apng|GIF - Graphics Interchange Format|*.gif|TGA - Truevision Targa File Format|*.tga|TIFF - Tagged Image File Format|*.tif|PSD - Photoshop Document|*.psd|DDS - Microsoft DirectDraw Surface File Format|*.dds|MNG - Multiple Network Graphics File Format|*.mng|PCX - ZSoft Paintbrush Image|*.pcx|PGM - Portable Gray Map File Format|*.pgm|PPM - Portable Pixel Map File Format |*.ppm|PAM - Portable Arbitrary Map File Format |*.pam|PFM - Portable Float Map File Format|*.pfm|PBM - Portable Bit Map File Format|*.pbm|XPM - X Window Pixmap Image|*.xpm|EMF - Microsoft Exchenged Metafile Format|*.emf|WMF - Microsoft Windows Metafile Format|*wmf|ICO - Windows Icon Format|*.ico'
  end
  object ImageList2: TImageList
  end
  object XPManifest1: TXPManifest
  end
  object MainMenu1: TMainMenu
    object About1: TMenuItem
      Caption = 'About'
      OnClick = About1Click
    end
  end
end
