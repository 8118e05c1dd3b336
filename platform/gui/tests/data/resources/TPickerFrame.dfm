object PickerFrame: TPickerFrame
  Left = 0
  Top = 0
  Width = 170
  Height = 90
  TabOrder = 0
  object Title: TTestBox
    Left = 4
    Top = 4
    Width = 160
    Height = 30
    Caption = 'Picker'
    Color = 14745599
    TabOrder = 0
  end
  object Ok: TTestBox
    Left = 4
    Top = 40
    Width = 80
    Height = 40
    Caption = 'OK'
    TabOrder = 1
    OnClick = OkClick
  end
end
