object PictureTestForm: TPictureTestForm
  Left = 0
  Top = 0
  Width = 248
  Height = 186
  Caption = 'Pictures'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  object Image1: TImage
    Left = 8
    Top = 8
    Width = 120
    Height = 60
    Picture.Data = {
      07544269746D61704E000000424D4E0000000000000036000000280000000400
      0000020000000100180000000000180000000000000000000000000000000000
      000000000000FFFFFFFF00FF00FF0000FF00FF00FF0000FFFFFF}
    Stretch = True
  end
  object Button1: TGlyphButton
    Left = 140
    Top = 8
    Width = 75
    Height = 25
    Caption = 'Find'
    Glyph.Data = {
      46000000424D46000000000000003E0000002800000008000000020000000100
      010000000000080000000000000000000000020000000000000000000000FFFF
      FF00FE0000007F000000}
  end
end
